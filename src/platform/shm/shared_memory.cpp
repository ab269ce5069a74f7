#include "platform/shm/shared_memory.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace halvex::platform {

namespace {

std::string errnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

ShmAttachResult checkAndAttach(int id, std::size_t minSize) {
  ShmAttachResult result;
  result.segmentId = id;
  shmid_ds info{};
  if (shmctl(id, IPC_STAT, &info) != 0) {
    result.status = ShmAttachResult::Status::StatFailed;
    result.detail = errnoText("shmctl(IPC_STAT)");
    return result;
  }
  // Another user's segment could be resized, read or rewritten behind our back: never ours to
  // trust, whatever its mode says. The creator keeps its rights when it hands the segment over
  // (IPC_SET changes the owner, never the creator), so both must be us.
  const uid_t self = geteuid();
  if (info.shm_perm.uid != self || info.shm_perm.cuid != self) {
    result.status = ShmAttachResult::Status::NotOurs;
    result.detail = "owner uid " + std::to_string(info.shm_perm.uid) + ", creator uid " +
                    std::to_string(info.shm_perm.cuid);
    return result;
  }
  result.size = info.shm_segsz;
  if (info.shm_segsz < minSize) {
    result.status = ShmAttachResult::Status::TooSmall;
    result.detail = "size " + std::to_string(info.shm_segsz);
    return result;
  }
  result.openToOthers = (info.shm_perm.mode & 0077) != 0;
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {  // shmat's failure value, not null
    result.status = ShmAttachResult::Status::AttachFailed;
    result.detail = errnoText("shmat");
    return result;
  }
  result.address = static_cast<std::uint8_t*>(address);
  result.status = ShmAttachResult::Status::Attached;
  return result;
}

}  // namespace

ShmAttachResult attachSharedMemory(int key, std::size_t createSize, std::size_t minSize) {
  // Owner-only: the frames are other people's faces and nobody else on the machine needs them.
  const int id = shmget(static_cast<key_t>(key), createSize, IPC_CREAT | 0600);
  if (id == -1) {
    ShmAttachResult result;
    result.status = ShmAttachResult::Status::GetFailed;
    result.detail = errnoText("shmget");
    return result;
  }
  return checkAndAttach(id, minSize);
}

ShmAttachResult attachSharedMemoryId(int segmentId, std::size_t minSize) {
  return checkAndAttach(segmentId, minSize);
}

void detachSharedMemory(std::uint8_t* address) {
  if (address) shmdt(address);
}

bool segmentIsCurrentAtKey(int key, int segmentId) {
  if (segmentId == -1) return false;
  shmid_ds info{};
  if (shmctl(segmentId, IPC_STAT, &info) != 0) return false;
  // IPC_RMID on a segment still attached marks it (SHM_DEST) and frees the key for a new one.
  if ((info.shm_perm.mode & SHM_DEST) != 0) return false;
  return shmget(static_cast<key_t>(key), 0, 0) == segmentId;
}

int createPrivateSegment(std::size_t size) { return shmget(IPC_PRIVATE, size, IPC_CREAT | 0600); }

void removeSegment(int segmentId) {
  if (segmentId != -1) shmctl(segmentId, IPC_RMID, nullptr);
}

const char* describe(ShmAttachResult::Status status) {
  switch (status) {
    case ShmAttachResult::Status::Attached:
      return "attached";
    case ShmAttachResult::Status::GetFailed:
      return "shmget failed";
    case ShmAttachResult::Status::NotOurs:
      return "segment owned or created by another user";
    case ShmAttachResult::Status::TooSmall:
      return "segment too small";
    case ShmAttachResult::Status::StatFailed:
      return "segment status unreadable";
    case ShmAttachResult::Status::AttachFailed:
      return "shmat failed";
  }
  return "unknown";
}

}  // namespace halvex::platform
