#include "platform/shm/shared_memory.h"

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <cstring>
#include <random>

#include "little_window/hx_more_little_wc.h"
#include "little_window/hx_video_view.h"
#include "little_window/render/tc_render_layer.h"
#include "little_window/video_area.h"
#include "little_window/video_area_writer.h"
#include "platform/shm/video_area_layout.h"
#include "shell/message/json_value.h"

namespace layout = halvex::platform::video_area;
using halvex::platform::ShmAttachResult;

namespace {

// A keyed segment nobody else uses, removed at the end.
struct KeyedSegment {
  KeyedSegment() {
    std::random_device random;
    key = static_cast<int>(0x48580000u | (random() & 0xFFFFu));
  }
  ~KeyedSegment() {
    const int id = shmget(static_cast<key_t>(key), 0, 0);
    if (id != -1) shmctl(id, IPC_RMID, nullptr);
  }
  int key;
};

}  // namespace

TEST(SharedMemoryTest, CreatesOwnerOnlyAndAttachesWithChecks) {
  KeyedSegment keyed;
  auto result = halvex::platform::attachSharedMemory(keyed.key, 65536, 4096);
  ASSERT_EQ(result.status, ShmAttachResult::Status::Attached) << result.detail;
  EXPECT_NE(result.address, nullptr);
  EXPECT_FALSE(result.openToOthers);
  shmid_ds info{};
  ASSERT_EQ(shmctl(result.segmentId, IPC_STAT, &info), 0);
  EXPECT_EQ(info.shm_perm.mode & 0777, 0600);
  halvex::platform::detachSharedMemory(result.address);

  // Too small for what the caller needs: refused, not attached.
  result = halvex::platform::attachSharedMemory(keyed.key, 65536, 65537);
  EXPECT_EQ(result.status, ShmAttachResult::Status::TooSmall);
  EXPECT_EQ(result.address, nullptr);
}

TEST(SharedMemoryTest, ASegmentOpenToOthersIsAttachedAndFlagged) {
  KeyedSegment keyed;
  ASSERT_NE(shmget(static_cast<key_t>(keyed.key), 8192, IPC_CREAT | 0666), -1);
  auto result = halvex::platform::attachSharedMemory(keyed.key, 8192, 8192);
  ASSERT_EQ(result.status, ShmAttachResult::Status::Attached);
  EXPECT_TRUE(result.openToOthers);
  halvex::platform::detachSharedMemory(result.address);
  EXPECT_EQ(halvex::platform::attachSharedMemoryId(-1, 1).status,
            ShmAttachResult::Status::StatFailed);
}

// A test writer on a real segment: frames of each size the table knows and of stated sizes, with
// rotations, reach the tile of their slot with that size and rotation once four have been dropped.
TEST(SharedMemoryTest, FramesFromARealSegmentReachTheirTiles) {
  const int segment = halvex::platform::createPrivateSegment(layout::kSegmentSize);
  ASSERT_NE(segment, -1);
  auto attached = halvex::platform::attachSharedMemoryId(segment, layout::kAreaEnd);
  ASSERT_EQ(attached.status, ShmAttachResult::Status::Attached);
  std::uint8_t* area = attached.address;
  LittleWindowServices services;
  services.send = [](const JsonValue&) {};
  services.openArea = [area] {
    return halvex::little_window::VideoAreaMapping{area, layout::kSegmentSize};
  };
  services.useDisplayLink = false;
  {
    HXMoreLittleWC controller(services);
    halvex::little_window::VideoAreaWriter writer(area);
    writer.setVideoCount(4);
    controller.show();
    struct Row {
      int slot, w, h;
      bool stated;
      std::int32_t rotation;
    };
    const Row rows[] = {
        {0, 320, 180, false, 0}, {0, 640, 360, false, 0},  {0, 1280, 720, false, 0},
        {1, 320, 240, false, 0}, {1, 480, 360, false, 0},  {1, 640, 480, false, 0},
        {1, 800, 600, false, 0}, {0, 1024, 768, false, 0}, {0, 1280, 720, true, 1},
        {1, 720, 1280, true, 3}, {2, 360, 640, true, 2},   {3, 480, 360, true, 1},
        {3, 200, 100, true, 0},
    };
    for (int i = 0; i < 4; ++i) {
      for (int slot = 0; slot < 4; ++slot)
        writer.writeFrame(slot, halvex::little_window::solidI420(320, 180, 1, 2, 3));
      controller.tickForTests();
      for (int slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(controller.window()->videoView(slot)->videoLayer()->latestFrame().buffer)
            << "frame " << i + 1 << " of slot " << slot << " is dropped";
    }
    for (const Row& row : rows) {
      const auto frame = halvex::little_window::colourBarsI420(row.w, row.h, 7);
      if (row.stated)
        writer.writeFrame(row.slot, frame, row.w, row.h, row.rotation);
      else
        writer.writeFrame(row.slot, frame, std::nullopt, std::nullopt, 3);  // rotation not valid
      controller.tickForTests();
      const auto got = controller.window()->videoView(row.slot)->videoLayer()->latestFrame();
      ASSERT_TRUE(got.buffer) << row.w << "x" << row.h;
      EXPECT_EQ(got.width, row.w);
      EXPECT_EQ(got.height, row.h);
      EXPECT_EQ(got.rotation, row.stated ? row.rotation : 0);
      EXPECT_EQ(got.length, frame.size());
      EXPECT_EQ(std::memcmp(got.data(), frame.data(), frame.size()), 0);
    }
    controller.hide();
  }
  QCoreApplication::processEvents();
  halvex::platform::detachSharedMemory(area);
  halvex::platform::removeSegment(segment);
}

namespace {

// Makes the segment at `key` as user `uid` would (owner and creator `uid`, mode 0600), in a child
// process that takes that identity; the segment's id, or -1.
int createAsUser(int key, uid_t uid, std::size_t size) {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    int id = -1;
    if (setgid(uid) == 0 && setuid(uid) == 0)
      id = shmget(static_cast<key_t>(key), size, IPC_CREAT | IPC_EXCL | 0600);
    const ssize_t written = write(ends[1], &id, sizeof id);
    _exit(written == sizeof id ? 0 : 1);
  }
  close(ends[1]);
  int id = -1;
  if (child == -1 || read(ends[0], &id, sizeof id) != sizeof id) id = -1;
  close(ends[0]);
  if (child != -1) waitpid(child, nullptr, 0);
  return id;
}

bool setOwner(int id, uid_t uid) {
  shmid_ds info{};
  if (shmctl(id, IPC_STAT, &info) != 0) return false;
  info.shm_perm.uid = uid;
  return shmctl(id, IPC_SET, &info) == 0;
}

constexpr uid_t kOtherUser = 65534;  // nobody

}  // namespace

// Someone else's segment at the key is refused, whether they own it or only created it and then
// made us its owner (the creator keeps every right to it): no area, no attach.
TEST(SharedMemoryTest, ASegmentOwnedOrCreatedByAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "making a segment of another user needs root (CI runs the tests as root)";
  struct Row {
    const char* what;
    bool createdByOther;  // else created by us, then given to the other user
  };
  for (const Row row : {Row{"foreign owner", false}, Row{"foreign creator", true}}) {
    KeyedSegment keyed;
    int id = -1;
    if (row.createdByOther) {
      id = createAsUser(keyed.key, kOtherUser, layout::kSegmentSize);
      ASSERT_NE(id, -1) << row.what;
      ASSERT_TRUE(setOwner(id, geteuid())) << row.what;
    } else {
      id = shmget(static_cast<key_t>(keyed.key), layout::kSegmentSize, IPC_CREAT | 0600);
      ASSERT_NE(id, -1) << row.what;
      ASSERT_TRUE(setOwner(id, kOtherUser)) << row.what;
    }
    const auto result =
        halvex::platform::attachSharedMemory(keyed.key, layout::kSegmentSize, layout::kAreaEnd);
    EXPECT_EQ(result.status, ShmAttachResult::Status::NotOurs) << row.what;
    EXPECT_EQ(result.address, nullptr) << row.what;
    EXPECT_NE(result.detail.find(std::to_string(kOtherUser)), std::string::npos) << result.detail;
    EXPECT_FALSE(halvex::little_window::openVideoArea(keyed.key)) << row.what;
    shmid_ds info{};
    ASSERT_EQ(shmctl(id, IPC_STAT, &info), 0);
    EXPECT_EQ(info.shm_nattch, 0u) << row.what << ": never attached";
  }
}

// The main client restarts: it removes its segment and makes a new one at the key. The window
// keeps the old one while shown (never detached while live) and takes the new one at the next
// show; an area nobody replaced stays as it is.
TEST(SharedMemoryTest, ARecreatedAreaIsPickedUpAtTheNextShow) {
  namespace lw = halvex::little_window;
  KeyedSegment keyed;
  const int key = keyed.key;
  LittleWindowServices services;
  services.send = [](const JsonValue&) {};
  services.openArea = [key] { return lw::openVideoArea(key); };
  services.areaReplaced = [key](const lw::VideoAreaMapping& area) {
    return lw::videoAreaReplaced(area, key);
  };
  services.closeArea = [](lw::VideoAreaMapping& area) { lw::closeVideoArea(area); };
  services.useDisplayLink = false;

  // What the main client writes into whichever segment is at the key.
  auto writeName = [key](const char* name) {
    auto attached =
        halvex::platform::attachSharedMemory(key, layout::kSegmentSize, layout::kAreaEnd);
    EXPECT_EQ(attached.status, ShmAttachResult::Status::Attached);
    lw::VideoAreaWriter writer(attached.address);
    writer.setVideoCount(1);
    writer.setName(0, name);
    return attached;
  };
  {
    HXMoreLittleWC controller(services);
    auto first = writeName("Before");
    controller.show();
    const int firstId = controller.area().segmentId;
    ASSERT_EQ(firstId, first.segmentId);
    controller.tickForTests();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.window()->videoView(0)->name(), "Before");

    // Hidden and shown again, nothing replaced: the same mapping.
    std::uint8_t* firstBase = controller.area().base;
    controller.hide();
    controller.show();
    EXPECT_EQ(controller.area().base, firstBase);

    // Removed while shown: still read (the mapping lives on) until the next show.
    halvex::platform::removeSegment(firstId);
    halvex::platform::detachSharedMemory(first.address);
    auto second = writeName("After");
    ASSERT_NE(second.segmentId, firstId);
    controller.tickForTests();
    EXPECT_EQ(controller.area().segmentId, firstId);
    controller.hide();
    controller.show();
    EXPECT_EQ(controller.area().segmentId, second.segmentId);
    controller.tickForTests();
    QCoreApplication::processEvents();
    EXPECT_EQ(controller.window()->videoView(0)->name(), "After");
    shmid_ds info{};
    EXPECT_NE(shmctl(firstId, IPC_STAT, &info), 0) << "the old segment is gone once detached";
    controller.hide();
    halvex::platform::detachSharedMemory(second.address);
  }
  QCoreApplication::processEvents();
}
