#include "little_window/more_little_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <thread>
#include <tuple>

#include "little_window/area_buffer.h"
#include "little_window/frame_size.h"
#include "little_window/render/frame_scaling.h"
#include "little_window/video_area_writer.h"

namespace layout = halvex::platform::video_area;
using halvex::little_window::FrameSize;
using halvex::little_window::MoreLittleReader;
using halvex::little_window::solidI420;
using halvex::little_window::TickReport;
using halvex::little_window::VideoAreaWriter;

namespace {

class ReaderTest : public ::testing::Test {
 protected:
  ReaderTest()
      : writer(area.bytes), reader([this](int level, const std::string& line) {
          logged.push_back({level, line});
        }) {}

  TickReport tick() { return reader.tick(area.bytes, halvex::test::AreaBuffer::kSize, now); }
  // Writes a frame and ticks until the slot is past the frames dropped after a start.
  void warmUp(int slot) {
    for (int i = 0; i < MoreLittleReader::kDroppedAfterStart; ++i) {
      writer.writeFrame(slot, solidI420(320, 180, 16, 128, 128));
      tick();
    }
  }

  halvex::test::AreaBuffer area;
  VideoAreaWriter writer;
  std::vector<std::pair<int, std::string>> logged;
  MoreLittleReader reader;
  MoreLittleReader::Clock::time_point now{};
};

}  // namespace

TEST_F(ReaderTest, CountOutsideOneToFourReportsTheCountButReadsNoSlot) {
  for (std::int32_t count : {0, 5, -1, std::numeric_limits<std::int32_t>::max()}) {
    writer.setVideoCount(count);
    const TickReport report = tick();
    EXPECT_TRUE(report.countChanged || count == 0) << count;
    EXPECT_EQ(report.videoCount, count);
    for (const auto& slot : report.perSlot) EXPECT_FALSE(slot.read) << count;
  }
}

TEST_F(ReaderTest, ReadsOnlyTheCountedSlotsAndCountChangesOnce) {
  writer.setVideoCount(2);
  TickReport report = tick();
  EXPECT_TRUE(report.countChanged);
  EXPECT_TRUE(report.perSlot[0].read);
  EXPECT_TRUE(report.perSlot[1].read);
  EXPECT_FALSE(report.perSlot[2].read);
  EXPECT_FALSE(report.perSlot[3].read);
  EXPECT_FALSE(tick().countChanged);
}

TEST_F(ReaderTest, FirstFourFramesAfterAStartAreDroppedAndTheFifthArrives) {
  writer.setVideoCount(1);
  writer.setName(0, "Ada");
  for (int i = 1; i <= 5; ++i) {
    writer.writeFrame(0, solidI420(320, 180, 16, 128, 128));
    const TickReport report = tick();
    EXPECT_EQ(report.perSlot[0].frame.has_value(), i == 5) << i;
  }
  // Unchanged counter: no frame, but the state is still read.
  TickReport report = tick();
  EXPECT_FALSE(report.perSlot[0].frame);
  EXPECT_TRUE(report.perSlot[0].read);

  reader.resetDrawCounts();  // a hide and show
  for (int i = 1; i <= 5; ++i) {
    writer.writeFrame(0, solidI420(320, 180, 16, 128, 128));
    EXPECT_EQ(tick().perSlot[0].frame.has_value(), i == 5) << "after reset " << i;
  }
  // The drops were logged once, not once per frame.
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0], std::make_pair(1, std::string("MoreLittle: video0 length is wrong")));
}

TEST_F(ReaderTest, FrameSizeFromDeclaredSizeOrLengthTable) {
  struct Row {
    int slot;
    int w, h;                     // frame to write (its length is w*h*1.5)
    double declaredW, declaredH;  // NaN: size not marked valid
    std::int32_t rotation;
    bool passed;
    FrameSize size;
    std::int32_t passedRotation;
  };
  const double none = std::nan("");
  const Row rows[] = {
      {0, 640, 360, none, none, 3, true, {640, 360}, 0},   // table size, rotation cleared
      {0, 1280, 720, 1280, 720, 1, true, {1280, 720}, 1},  // declared and valid
      {1, 640, 480, 480, 640, 2, true, {480, 640}, 2},     // declared portrait of same length
      {0, 640, 360, 100, 100, 1, true, {640, 360}, 1},     // declared size wrong: table
      {0, 100, 50, none, none, 0, true, {0, 0}, 0},        // no row: passed as 0 x 0
      {0, 100, 50, 100, 50, 0, true, {100, 50}, 0},        // stated size not in the table
      {2, 640, 360, none, none, 0, true, {640, 360}, 0},   // 345,600 fits a small slot
      {2, 640, 480, none, none, 0, false, {}, 0},          // 460,800 does not
      {0, 1920, 1080, 1920, 1080, 0, false, {}, 0},        // beyond every slot
      {3, 480, 360, 480.5, 360, 0, true, {480, 360}, 0},   // fractional: table
  };
  writer.setVideoCount(4);
  for (int slot = 0; slot < 4; ++slot) warmUp(slot);
  for (const Row& row : rows) {
    const auto frame = solidI420(row.w, row.h, 100, 110, 120);
    writer.writeFrame(row.slot, frame);
    if (!std::isnan(row.declaredW)) {
      writer.setDouble(layout::kWidth + 8 * std::size_t(row.slot), row.declaredW);
      writer.setDouble(layout::kHeight + 8 * std::size_t(row.slot), row.declaredH);
      writer.setByte(layout::kSizeValid + std::size_t(row.slot), 1);
    }
    writer.setInt32(layout::kRotation + 4 * std::size_t(row.slot), row.rotation);
    const TickReport report = tick();
    const auto& got = report.perSlot[std::size_t(row.slot)].frame;
    ASSERT_EQ(got.has_value(), row.passed) << row.w << "x" << row.h << " slot " << row.slot;
    if (!got) continue;
    EXPECT_EQ(got->length, frame.size());
    EXPECT_EQ((FrameSize{got->width, got->height}), row.size) << row.w << "x" << row.h;
    EXPECT_EQ(got->rotation, row.passedRotation);
    EXPECT_EQ(got->data()[0], 100);
    EXPECT_EQ(got->data()[frame.size() - 1], 120);
  }
  // Size not valid: the reader cleared the rotation in the area, as the writer expects.
  writer.writeFrame(0, solidI420(320, 180, 1, 2, 3));
  writer.setInt32(layout::kRotation, 3);
  tick();
  std::int32_t rotation;
  std::memcpy(&rotation, area.bytes + layout::kRotation, 4);
  EXPECT_EQ(rotation, 0);
}

TEST(FrameSizeTest, DeclaredSidesMustBeWholeFiniteAndBounded) {
  const double inf = std::numeric_limits<double>::infinity();
  const std::int32_t len720 = 1382400;
  EXPECT_EQ(halvex::little_window::frameSizeFor(1280, 720, len720), (FrameSize{1280, 720}));
  for (auto [w, h] : {std::pair{inf, 1.0},
                      {std::nan(""), 720.0},
                      {-1280.0, -720.0},
                      {0.0, 720.0},
                      {16385.0, 2.0},
                      {1280.25, 720.0}}) {
    EXPECT_EQ(halvex::little_window::frameSizeFor(w, h, len720), (FrameSize{1280, 720}))
        << w << " x " << h;
  }
  EXPECT_EQ(halvex::little_window::frameSizeFor(16384, 2, 16384 * 3), (FrameSize{16384, 2}));
  EXPECT_EQ(halvex::little_window::getVideoSizeFromLength(1), (FrameSize{}));
}

TEST_F(ReaderTest, NamesOfOneTo128BytesAreTakenOthersLoggedOnce) {
  writer.setVideoCount(1);
  writer.setName(0, std::string(128, 'a'));
  TickReport report = tick();
  EXPECT_EQ(report.perSlot[0].state.name, std::string(128, 'a'));
  EXPECT_TRUE(report.perSlot[0].stateChanged);
  EXPECT_FALSE(tick().perSlot[0].stateChanged);  // nothing new: nothing handed on

  writer.setName(0, "\xC3\x28");  // not UTF-8: the last good name stays
  report = tick();
  EXPECT_EQ(report.perSlot[0].state.name, std::string(128, 'a'));
  EXPECT_FALSE(report.perSlot[0].stateChanged);

  for (std::int32_t length : {0, 129, -5, 1 << 30}) {
    writer.setInt32(layout::kVideoNameLength, length);
    tick();
  }
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].second, "MoreLittle: Video0NameLength is wrong");
  now += std::chrono::minutes(1);
  tick();
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(logged[1].second, "MoreLittle: Video0NameLength is wrong (repeated 3 times)");
}

TEST_F(ReaderTest, StateFlagsReadBitZeroAndMirrorOnlyTheLocalSlot) {
  writer.setVideoCount(2);
  writer.setFlags(0, {.isLocal = true,
                      .isAudioMute = true,
                      .layoutState = 2,
                      .muteReason = 3,
                      .networkLevel = -1});
  writer.setByte(layout::kIsContent + 1, 0xFE);  // bit 0 clear
  writer.setLocalMirrored(true);
  const TickReport report = tick();
  const auto& local = report.perSlot[0].state;
  EXPECT_TRUE(local.isLocal);
  EXPECT_TRUE(local.videoMirrored);
  EXPECT_TRUE(local.isAudioMute);
  EXPECT_EQ(local.layoutState, 2);
  EXPECT_EQ(local.muteReason, 3);
  EXPECT_EQ(local.networkLevel, std::numeric_limits<std::uint64_t>::max());
  EXPECT_FALSE(report.perSlot[1].state.videoMirrored);
  EXPECT_FALSE(report.perSlot[1].state.isContent);
}

TEST_F(ReaderTest, WarmSlotsReuseTheirBuffers) {
  writer.setVideoCount(1);
  warmUp(0);
  std::vector<halvex::little_window::VideoFrame> held;
  for (int i = 0; i < 50; ++i) {
    writer.writeFrame(0, solidI420(640, 360, 1, 2, 3));
    const TickReport report = tick();
    ASSERT_TRUE(report.perSlot[0].frame);
    held.push_back(*report.perSlot[0].frame);
    if (held.size() > 2) held.erase(held.begin());  // the tile and its renderer hold two at most
  }
  EXPECT_LE(reader.frameAllocations(), 3u);
}

// With a target size, a new frame larger than it is read from the area scaled, into a buffer of
// the scaled size; anything that cannot be scaled is copied whole as before.
TEST_F(ReaderTest, NewFramesAreReadAtTheSizeTheirTileDrawsThem) {
  struct Row {
    const char* what;
    FrameSize target;
    bool scaled;
  };
  const Row rows[] = {
      {"smaller target", {160, 90}, true},
      {"the frame's own size", {640, 360}, false},
      {"odd target", {161, 90}, false},
      {"larger target", {1280, 720}, false},
  };
  const auto source = halvex::little_window::colourBarsI420(640, 360, 7);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    MoreLittleReader scaling([](int, const std::string&) {});
    std::vector<std::tuple<int, FrameSize, std::int32_t>> asked;
    scaling.setFrameTarget([&](int slot, FrameSize size, std::int32_t rotation) {
      asked.emplace_back(slot, size, rotation);
      return row.target;
    });
    writer.setVideoCount(3);
    TickReport report;
    for (int i = 0; i <= MoreLittleReader::kDroppedAfterStart; ++i) {
      writer.writeFrame(2, source, 640, 360, 1);
      report = scaling.tick(area.bytes, halvex::test::AreaBuffer::kSize, now);
    }
    ASSERT_TRUE(report.perSlot[2].frame);
    const halvex::little_window::VideoFrame& frame = *report.perSlot[2].frame;
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), std::make_tuple(2, FrameSize{640, 360}, 1));
    EXPECT_EQ(frame.rotation, 1);
    if (row.scaled) {
      // What scaling a whole copy gives, from the one read of the area.
      auto copy = std::make_shared<halvex::little_window::FrameBuffer>(source.size());
      std::memcpy(copy->bytes.get(), source.data(), source.size());
      halvex::little_window::FramePool pool(0);
      const halvex::little_window::VideoFrame expected =
          halvex::little_window::scaleFrame({copy, source.size(), 640, 360, 1}, row.target, pool);
      ASSERT_EQ(frame.width, 160);
      ASSERT_EQ(frame.height, 90);
      ASSERT_EQ(frame.length, expected.length);
      EXPECT_EQ(std::memcmp(frame.data(), expected.data(), frame.length), 0);
      EXPECT_LT(frame.buffer->capacity, source.size());
    } else {
      ASSERT_EQ(frame.width, 640);
      ASSERT_EQ(frame.length, source.size());
      EXPECT_EQ(std::memcmp(frame.data(), source.data(), source.size()), 0);
    }
  }
}

// Whole copies are made while the tile has no smaller size to read into (before its first layout,
// or while it draws the frame larger than it comes); once frames come scaled, the whole-frame
// buffers nobody holds any more are freed rather than kept for the rest of the program.
TEST_F(ReaderTest, WholeFrameBuffersAreFreedOnceFramesComeScaled) {
  FrameSize target{640, 360};
  reader.setFrameTarget([&](int, FrameSize, std::int32_t) { return target; });
  writer.setVideoCount(1);
  warmUp(0);
  const auto wholeFrame = [&] {
    writer.writeFrame(0, solidI420(640, 360, 1, 2, 3));
    const TickReport report = tick();
    EXPECT_TRUE(report.perSlot[0].frame && report.perSlot[0].frame->width == 640);
    return report.perSlot[0].frame.value_or(halvex::little_window::VideoFrame{});
  };
  halvex::little_window::VideoFrame earlier = wholeFrame();
  // The tile still shows the last whole frame; the one before it nobody holds any more.
  const halvex::little_window::VideoFrame stillShown = wholeFrame();
  ASSERT_TRUE(earlier.buffer && stillShown.buffer);
  ASSERT_NE(earlier.buffer, stillShown.buffer);
  const std::weak_ptr<const halvex::little_window::FrameBuffer> released = earlier.buffer;
  earlier = {};
  ASSERT_FALSE(released.expired());  // the pool keeps it for the next whole copy

  target = {160, 90};
  writer.writeFrame(0, solidI420(640, 360, 4, 5, 6));
  const TickReport scaled = tick();
  ASSERT_TRUE(scaled.perSlot[0].frame);
  EXPECT_EQ(scaled.perSlot[0].frame->width, 160);
  EXPECT_TRUE(released.expired());
  // The one still shown keeps its bytes.
  EXPECT_EQ(stillShown.data()[0], 1);
  EXPECT_EQ(stillShown.data()[stillShown.length - 1], 3);
}

TEST(ReaderAreaTest, MissingOrShortAreaReadsNothing) {
  MoreLittleReader reader([](int, const std::string&) {});
  EXPECT_FALSE(reader.tick(nullptr, 0).areaPresent);
  std::vector<std::uint8_t> shortArea(layout::kAreaEnd - 1, 1);
  EXPECT_FALSE(reader.tick(shortArea.data(), shortArea.size()).areaPresent);
}

// A writer that rewrites lengths, counts, name lengths and sizes while the reader ticks: the
// reader must never read outside the area (AddressSanitizer checks that) and every frame it
// accepts has the length it declared, within the slot.
TEST(ReaderHostileTest, HostileWriterNeverMakesTheReaderReadOutOfBoundsOrMislabelAFrame) {
  // Exactly the area's bytes on the heap: a read past its last field is one AddressSanitizer
  // sees (a 4 MiB buffer would hide it in the segment's unused tail).
  std::vector<std::uint8_t> exact(layout::kAreaEnd, 0);
  VideoAreaWriter writer(exact.data());
  MoreLittleReader reader([](int, const std::string&) {});
  auto tick = [&] { return reader.tick(exact.data(), exact.size()); };
  std::atomic<bool> stop{false};
  std::atomic<std::uint32_t> rounds{0};
  std::thread hostile([&] {
    std::uint32_t n = 0;
    const std::int32_t lengths[] = {86400,  1400001, -1,
                                    0,      345600,  1382400,
                                    350001, 460800,  std::numeric_limits<std::int32_t>::max()};
    while (!stop.load()) {
      n = ++rounds;
      writer.setVideoCount(static_cast<std::int32_t>(n % 7) - 1);
      for (std::size_t slot = 0; slot < 4; ++slot) {
        writer.setInt32(layout::kVideoLength + 4 * slot, lengths[(n + slot) % 9]);
        writer.setInt32(layout::kVideoNameLength + 4 * slot,
                        static_cast<std::int32_t>(n % 300) - 50);
        writer.setInt32(layout::kFrameSeq + 4 * slot, static_cast<std::int32_t>(n));
        writer.setDouble(layout::kWidth + 8 * slot, (n % 3) ? 640.0 : 1e300);
        writer.setDouble(layout::kHeight + 8 * slot, 360.0);
        writer.setByte(layout::kSizeValid + slot, static_cast<std::uint8_t>(n));
        writer.setInt32(layout::kRotation + 4 * slot, static_cast<std::int32_t>(n));
      }
    }
  });
  std::size_t accepted = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while ((rounds.load() < 20000 || accepted < 50) && std::chrono::steady_clock::now() < deadline) {
    const TickReport report = tick();
    for (std::size_t slot = 0; slot < 4; ++slot) {
      const auto& frame = report.perSlot[slot].frame;
      if (!frame) continue;
      ++accepted;
      ASSERT_GE(frame->length, 1u);
      ASSERT_LE(frame->length, layout::kMaxFrameBytes[slot]);
      ASSERT_LE(frame->length, frame->buffer->capacity);
      if (frame->width != 0) {
        ASSERT_EQ(std::uint64_t(frame->width) * std::uint64_t(frame->height) * 3 / 2,
                  frame->length);
      }
    }
  }
  stop = true;
  hostile.join();
  EXPECT_GT(accepted, 0u);
}

// The main client's side written by hand at the offsets the area's documentation gives, in
// numbers: a slip in the layout's constants would show here.
TEST_F(ReaderTest, FieldsAtTheDocumentedOffsetsAreReadAsDocumented) {
  auto put32 = [&](std::size_t at, std::int32_t value) { std::memcpy(area.bytes + at, &value, 4); };
  auto putDouble = [&](std::size_t at, double value) { std::memcpy(area.bytes + at, &value, 8); };
  put32(0, 4);  // videoCount
  // Slot 1: a stated 320 x 180 frame turned once, named, muted, weak network.
  putDouble(24 + 8, 320.0);
  putDouble(56 + 8, 180.0);
  put32(88 + 4, 1);
  std::memset(area.bytes + 1400104, 200, 86400);
  put32(3500104 + 4, 86400);
  put32(3500120 + 4, 3);
  std::memcpy(area.bytes + 3500136 + 128, "Ada", 3);
  put32(3500648 + 4, 3);
  put32(3500664 + 4, 6);
  area.bytes[3500680 + 1] = 1;  // sizeValid
  area.bytes[3500689 + 1] = 1;  // isAudioMute
  put32(3500704 + 4, 2);
  // Slot 3: 640 x 360 from its length alone, a local mirrored content slot.
  std::memset(area.bytes + 3150104, 90, 345600);
  put32(3500104 + 12, 345600);
  std::memcpy(area.bytes + 3500136 + 384, "Bo", 2);
  put32(3500648 + 12, 2);
  put32(3500664 + 12, 8);
  area.bytes[3500684 + 3] = 1;  // isLocal
  area.bytes[3500688] = 1;      // localMirrored
  area.bytes[3500693 + 3] = 1;  // isContent
  put32(3500704 + 12, 4);
  TickReport report;
  for (std::uint32_t seq = 1; seq <= 5; ++seq) {
    std::memcpy(area.bytes + 4 + 4, &seq, 4);   // frameSeq[1]
    std::memcpy(area.bytes + 4 + 12, &seq, 4);  // frameSeq[3]
    report = tick();
  }
  EXPECT_EQ(report.videoCount, 4);
  const auto& one = report.perSlot[1];
  ASSERT_TRUE(one.frame);
  EXPECT_EQ(one.frame->width, 320);
  EXPECT_EQ(one.frame->height, 180);
  EXPECT_EQ(one.frame->rotation, 1);
  EXPECT_EQ(one.frame->length, 86400u);
  EXPECT_EQ(one.frame->data()[0], 200);
  EXPECT_EQ(one.frame->data()[86399], 200);
  EXPECT_EQ(one.state.name, std::optional<std::string>("Ada"));
  EXPECT_EQ(one.state.layoutState, 6);
  EXPECT_EQ(one.state.muteReason, 3);
  EXPECT_TRUE(one.state.isAudioMute);
  EXPECT_EQ(one.state.networkLevel, 2u);
  const auto& three = report.perSlot[3];
  ASSERT_TRUE(three.frame);
  EXPECT_EQ(three.frame->width, 640);
  EXPECT_EQ(three.frame->height, 360);
  EXPECT_EQ(three.frame->data()[345599], 90);
  EXPECT_EQ(three.state.name, std::optional<std::string>("Bo"));
  EXPECT_EQ(three.state.layoutState, 8);
  EXPECT_TRUE(three.state.isLocal);
  EXPECT_TRUE(three.state.videoMirrored);
  EXPECT_TRUE(three.state.isContent);
  EXPECT_EQ(three.state.networkLevel, 4u);
  EXPECT_FALSE(report.perSlot[0].frame);
}
