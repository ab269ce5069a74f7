#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// System V shared memory, checked: the segment's owner, mode and size are looked at before it is
// attached, and every failure is a value, never a crash.
namespace halvex::platform {

struct ShmAttachResult {
  enum class Status {
    Attached,
    GetFailed,     // shmget failed (errno in `detail`)
    NotOurs,       // owned or created by another user: refused
    TooSmall,      // shorter than the caller needs: refused
    StatFailed,    // IPC_STAT failed
    AttachFailed,  // shmat failed
  };
  Status status = Status::GetFailed;
  int segmentId = -1;
  std::uint8_t* address = nullptr;  // valid while the segment stays attached
  std::size_t size = 0;             // the segment's real size
  // True when the segment lets group or others in (created so by someone else): worth a warning.
  bool openToOthers = false;
  std::string detail;
};

// Gets the segment `key`, creating it owner-only (0600) with `createSize` bytes when it does not
// exist, checks it (owned and created by us, at least `minSize` bytes) and attaches it read-write.
// The segment is never removed; `detachSharedMemory` undoes only the attach.
ShmAttachResult attachSharedMemory(int key, std::size_t createSize, std::size_t minSize);
// Attaches an existing segment by id after the same checks (tests and the test writer).
ShmAttachResult attachSharedMemoryId(int segmentId, std::size_t minSize);
void detachSharedMemory(std::uint8_t* address);

// Whether segment `segmentId` is still the live segment at `key`: it exists, is not marked for
// removal, and a lookup of the key finds it. False when its creator removed it (it stays mapped
// until detached, but nobody writes it any more) or another segment took the key.
bool segmentIsCurrentAtKey(int key, int segmentId);

// A private segment (IPC_PRIVATE, 0600) for tests and the test writer; -1 on failure.
int createPrivateSegment(std::size_t size);
void removeSegment(int segmentId);

const char* describe(ShmAttachResult::Status status);

}  // namespace halvex::platform
