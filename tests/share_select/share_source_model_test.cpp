// The source model, its JSON text, list building over fake displays and windows, and the checks
// on what other clients wrote.
#include <gtest/gtest.h>

#include "platform/sources/net_wm_icon.h"
#include "platform/sources/untrusted_text.h"
#include "share_select/fake_share_sources.h"
#include "share_select/hx_share_select_cell_model.h"
#include "share_select/source_list_builder.h"
#include "shell/message/forms/share_select_forms.h"
#include "shell/message/json_value.h"

namespace {

using halvex::test::display;
using halvex::test::window;

SourceListInputs inputs(bool content = true, bool whiteboard = true) {
  SourceListInputs in;
  in.contentEnable = content;
  in.whiteboardEnable = whiteboard;
  in.desktopText = "Desktop";
  in.localDesktopText = "Part of Desktop";
  in.whiteboardText = "Whiteboard";
  return in;
}

JsonValue parsed(const HXShareSelectCellModel& model) {
  return JsonValue::parse(model.toJsonText());
}

TEST(ShareSourceModel, JsonTextHoldsTheKeysOfItsKind) {
  const auto lists = buildSourceLists(inputs(), {display(2, {0, 0, 1440, 900}, true)},
                                      {window(0x400001, {10, 20, 300, 200}, "")});
  ASSERT_EQ(lists.cells.size(), 4u);  // display, part, whiteboard, window
  struct Row {
    std::size_t index;
    std::vector<std::string> keys;
  };
  const std::vector<Row> rows = {
      {0, {"pid", "shareType", "displayId", "uniqueId", "title", "bounds", "displayBounds"}},
      {1, {"pid", "shareType", "displayId", "uniqueId", "title", "bounds", "displayBounds"}},
      {2, {"pid", "shareType", "displayId", "uniqueId", "title"}},
      {3,
       {"pid", "shareType", "displayId", "uniqueId", "title", "windowOwnerName", "bounds",
        "displayBounds"}},
  };
  for (const Row& row : rows) {
    const JsonValue json = parsed(*lists.cells[row.index]);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, row.keys) << "cell " << row.index;
    EXPECT_FALSE(json.contains("image"));
  }
  const JsonValue whiteboard = parsed(*lists.cells[2]);
  EXPECT_EQ(whiteboard["uniqueId"], -188);
  EXPECT_EQ(whiteboard["shareType"], 2);
  EXPECT_EQ(whiteboard["displayId"], 0);
  const JsonValue win = parsed(*lists.cells[3]);
  EXPECT_EQ(win["title"], "");
  EXPECT_EQ(win["windowOwnerName"], "editor");
  EXPECT_EQ(win["pid"], 4242);
  EXPECT_EQ(win["bounds"], "{{10, 20}, {300, 200}}");
  EXPECT_EQ(win["displayBounds"], "{{0, 0}, {1440, 900}}");
  // The text is compact.
  const std::string text = lists.cells[0]->toJsonText();
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_EQ(text.find("\": "), std::string::npos);
}

TEST(ShareSourceModel, CopyAddsOneAndSharesTheImage) {
  HXShareSelectCellModel model;
  model.uniqueId = 7;
  model.image = QImage(4, 4, QImage::Format_RGB32);
  model.title = "t";
  const auto copy = model.copy();
  EXPECT_EQ(copy->uniqueId, 8);
  EXPECT_EQ(copy->image.cacheKey(), model.image.cacheKey());
  EXPECT_EQ(copy->title, model.title);
}

TEST(ShareSourceLists, PartOfTheFirstDisplayFollowsItAndIsCentred) {
  const auto lists = buildSourceLists(
      inputs(), {display(4, {1440, 0, 1280, 1024}), display(2, {0, 0, 1440, 900}, true)}, {});
  ASSERT_EQ(lists.cells.size(), 4u);
  EXPECT_EQ(lists.cells[0]->uniqueId, 2);  // the primary leads
  EXPECT_EQ(*lists.cells[0]->title, "Desktop 1");
  const auto& part = lists.cells[1];
  EXPECT_EQ(part->shareType, HXShareTypePartialDisplay);
  EXPECT_EQ(part->uniqueId, 3);
  EXPECT_EQ(part->displayId, 2);
  EXPECT_EQ(*part->title, "Part of Desktop");
  EXPECT_EQ(*part->bounds, "{{0, 0}, {1440, 900}}");
  EXPECT_EQ(*part->displayBounds, "{{288, 180}, {864, 540}}");
  EXPECT_EQ(lists.cells[2]->uniqueId, 4);
  EXPECT_EQ(*lists.cells[2]->title, "Desktop 2");
  // The second display's bottom is 124 below the first's: y-up -124.
  EXPECT_EQ(*lists.cells[2]->bounds, "{{1440, -124}, {1280, 1024}}");
  EXPECT_EQ(lists.displays.size(), 3u);
}

TEST(ShareSourceLists, MirrorsAreSkippedAndLeaveAGapInTheNumbers) {
  const auto lists =
      buildSourceLists(inputs(),
                       {display(2, {0, 0, 800, 600}, true), display(6, {0, 0, 800, 600}),
                        display(8, {0, -600, 800, 600})},
                       {});
  ASSERT_EQ(lists.cells.size(), 4u);
  EXPECT_EQ(lists.cells[2]->uniqueId, 8);
  EXPECT_EQ(*lists.cells[2]->title, "Desktop 3");
  // Above the first display: positive y in y-up coordinates.
  EXPECT_EQ(*lists.cells[2]->bounds, "{{0, 600}, {800, 600}}");
}

TEST(ShareSourceLists, FlagsChooseWhatIsOffered) {
  const std::vector<halvex::platform::DisplaySource> displays = {
      display(2, {0, 0, 800, 600}, true)};
  const std::vector<halvex::platform::WindowSource> windows = {window(9, {0, 0, 10, 10})};
  EXPECT_EQ(buildSourceLists(inputs(false, true), displays, windows).cells.size(), 1u);
  EXPECT_EQ(buildSourceLists(inputs(false, false), displays, windows).cells.size(), 0u);
  EXPECT_EQ(buildSourceLists(inputs(true, false), displays, windows).cells.size(), 3u);
  EXPECT_TRUE(buildSourceLists(inputs(true, true), {}, {}).cells.size() == 1u);
}

TEST(ShareSourceLists, WindowFilters) {
  auto typed = [](std::string type) {
    auto w = window(1, {0, 0, 10, 10});
    w.type = std::move(type);
    return w;
  };
  auto transparent = window(1, {0, 0, 10, 10});
  transparent.opacityZero = true;
  struct Row {
    halvex::platform::WindowSource window;
    bool offered;
  };
  const std::vector<Row> rows = {
      {window(1, {0, 0, 10, 10}), true},
      {typed("DIALOG"), true},
      {typed("DOCK"), false},
      {typed("DESKTOP"), false},
      {typed("NOTIFICATION"), false},
      {transparent, false},
      {window(1, {0, 0, 10, 10}, "Menubar"), false},
      {window(1, {0, 0, 10, 10}, "x", "TaviDesktop"), false},
      {window(1, {0, 0, 10, 10}, "x", "halvex-subapp"), false},
      {window(1, {0, 0, 10, 10}, "Microsoft Word", "Microsoft Word"), false},
      {window(1, {0, 0, 10, 10}, "Report", "Microsoft Word"), true},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(isShareableWindow(row.window, "TaviDesktop"), row.offered)
        << row.window.title << " / " << row.window.ownerName << " / " << row.window.type;
  }
  EXPECT_FALSE(isShareableWindow(window(1, {0, 0, 10, 10}, "x", "client"), "client"));
}

TEST(ShareSourceLists, WindowsMeetTheirDisplayOnBothAxes) {
  // Two displays side by side, a third stacked under the first.
  const std::vector<halvex::platform::DisplaySource> displays = {
      display(2, {0, 0, 1000, 800}, true), display(4, {1000, 0, 1000, 800}),
      display(6, {0, 800, 1000, 800})};
  struct Row {
    QRect frame;
    std::int64_t displayId;
  };
  const std::vector<Row> rows = {
      {{100, 100, 200, 200}, 2},    // inside the first
      {{900, 100, 300, 200}, 2},    // straddling: the first in list order
      {{1100, 100, 200, 200}, 4},   // inside the second
      {{100, 900, 200, 200}, 6},    // below the first: the stacked display
      {{3000, 100, 200, 200}, -1},  // right of every display
  };
  for (const Row& row : rows) {
    const auto lists = buildSourceLists(inputs(true, false), displays, {window(9, row.frame)});
    const auto& model = lists.cells.back();
    EXPECT_EQ(model->displayId, row.displayId) << row.frame.x() << "," << row.frame.y();
    if (row.displayId == -1) {
      EXPECT_EQ(*model->displayBounds, "{{0, 0}, {0, 0}}");
    }
  }
  const auto lists = buildSourceLists(inputs(true, false), displays, {window(9, {0, 900, 5, 5})});
  EXPECT_EQ(*lists.cells.back()->displayBounds, "{{0, -800}, {1000, 800}}");
}

TEST(ShareSourceLists, WindowListCoordinatesStartAtThePrimaryDisplay) {
  // The primary display is not at the root origin: window bounds are relative to its corner.
  const auto lists = buildSourceLists(
      inputs(true, false), {display(4, {0, 0, 500, 400}), display(2, {500, 0, 1000, 800}, true)},
      {window(9, {600, 50, 100, 100})});
  EXPECT_EQ(*lists.cells.back()->bounds, "{{100, 50}, {100, 100}}");
  EXPECT_EQ(*lists.cells[0]->bounds, "{{0, 0}, {1000, 800}}");
  EXPECT_EQ(*lists.cells[2]->bounds, "{{-500, 400}, {500, 400}}");
}

TEST(ShareSourceLists, DevicePixelsBecomeLogicalPixels) {
  SourceListInputs in = inputs(true, false);
  in.devicePixelRatio = 2;
  const auto lists = buildSourceLists(in, {display(2, {0, 0, 2880, 1800}, true)},
                                      {window(9, {200, 100, 800, 600})});
  EXPECT_EQ(*lists.cells[0]->bounds, "{{0, 0}, {1440, 900}}");
  EXPECT_EQ(*lists.cells.back()->bounds, "{{100, 50}, {400, 300}}");
  EXPECT_EQ(deviceRect(lists.cells.back()->windowListFrame, 2), QRect(200, 100, 800, 600));
}

TEST(UntrustedText, IsRepairedStrippedAndCapped) {
  using halvex::platform::repairedText;
  struct Row {
    std::string in;
    std::string out;
  };
  const std::vector<Row> rows = {
      {"plain", "plain"},
      {"bad\xFF"
       "byte",
       "bad\xEF\xBF\xBD"
       "byte"},
      {"over\xC0\xAFlong", "over\xEF\xBF\xBD\xEF\xBF\xBDlong"},
      {"cut\xE2\x82", "cut\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"tab\tnew\nline\x7F", "tabnewline"},
      {"c1\xC2\x85x", "c1x"},
      {"\xE4\xB8\xAD\xE6\x96\x87", "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const Row& row : rows) EXPECT_EQ(repairedText(row.in), row.out) << row.in;
  EXPECT_EQ(repairedText(std::string(2000, 'a')).size(), halvex::platform::kMaxTitleBytes);
  // The cap never splits a character.
  EXPECT_EQ(repairedText("\xE4\xB8\xAD\xE4\xB8\xAD", 4), "\xE4\xB8\xAD");
  EXPECT_EQ(halvex::platform::latin1Text("caf\xE9"), "caf\xC3\xA9");
}

TEST(NetWmIcon, HeadersAreCheckedAgainstTheData) {
  using halvex::platform::iconFromNetWmIcon;
  // 2x2 then 4x4: the one closest to 4 is chosen.
  std::vector<std::uint32_t> data = {2, 2, 1, 2, 3, 4, 4, 4};
  data.resize(8 + 16, 0xFF00FF00u);
  QImage icon = iconFromNetWmIcon(data.data(), data.size(), 4);
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(4, 4));
  EXPECT_EQ(icon.pixel(0, 0), 0xFF00FF00u);
  // A header that claims far more pixels than follow: only the entries before it count.
  std::vector<std::uint32_t> lying = {2, 2, 1, 2, 3, 4, 1000, 1000, 5, 6};
  icon = iconFromNetWmIcon(lying.data(), lying.size(), 64);
  EXPECT_EQ(icon.size(), QSize(2, 2));
  std::vector<std::uint32_t> huge = {0xFFFFFFFFu, 0xFFFFFFFFu, 1};
  EXPECT_TRUE(iconFromNetWmIcon(huge.data(), huge.size(), 16).isNull());
  EXPECT_TRUE(iconFromNetWmIcon(data.data(), 1, 16).isNull());
  EXPECT_TRUE(iconFromNetWmIcon(nullptr, 0, 16).isNull());
}

TEST(ShareSelectForms, SourcesDisabledNeedsTwoTruthValues) {
  using halvex::message::readSourcesDisabled;
  const auto read = [](const char* text) {
    const JsonValue value = JsonValue::parse(text);
    return readSourcesDisabled(&value);
  };
  auto flags = read("[true, \"0\"]");
  ASSERT_TRUE(flags);
  EXPECT_TRUE(flags->contentIsDisabled);
  EXPECT_FALSE(flags->whiteboardIsDisabled);
  EXPECT_TRUE(read("[0, 1, 5]"));
  EXPECT_FALSE(read("[true]"));
  EXPECT_FALSE(read("[true, null]"));
  EXPECT_FALSE(read("[[1], 1]"));
  EXPECT_FALSE(read("{\"a\": 1}"));
  EXPECT_FALSE(readSourcesDisabled(nullptr));
  const JsonValue minus = "-188";
  EXPECT_EQ(*halvex::message::readSelectedSource(&minus), -188);
  const JsonValue object = JsonValue::object();
  EXPECT_FALSE(halvex::message::readSelectedSource(&object));
  EXPECT_FALSE(halvex::message::readCheckboxState(&object));
}

}  // namespace
