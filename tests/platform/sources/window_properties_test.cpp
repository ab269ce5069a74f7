// Other clients' window properties as the picker reads them: window type lists, frame extents and
// client-side decoration margins, and icon lists read in pieces.
#include "platform/sources/window_properties.h"

#include <gtest/gtest.h>

#include <QColor>
#include <string>

#include "platform/sources/net_wm_icon.h"
#include "support/test_pictures.h"

namespace {

using halvex::platform::KnownWindowType;
using halvex::platform::NetWmIconPart;
using halvex::test::iconList;

TEST(WindowType, FirstUnderstoodTypeOfTheListCounts) {
  // Atoms as a server might number them; 900 and 901 are other desktops' extensions.
  const std::vector<KnownWindowType> known = {
      {10, "NORMAL"}, {11, "DIALOG"}, {12, "UTILITY"}, {13, "DOCK"}, {14, "TOOLTIP"}};
  struct Case {
    std::vector<std::uint32_t> types;
    std::string_view expected;
  };
  const Case cases[] = {
      {{}, "NORMAL"},             // no list
      {{10}, "NORMAL"},           //
      {{13}, "DOCK"},             //
      {{900, 10}, "NORMAL"},      // a frameless window: the override type first
      {{900, 11, 10}, "DIALOG"},  // order of preference
      {{12, 900}, "UTILITY"},     //
      {{900, 901}, "NORMAL"},     // nothing understood
      {{0, 14}, "TOOLTIP"},       // None in a list is no type
      {{14, 10}, "TOOLTIP"},      // the first understood wins even when a later one is offered
  };
  for (const Case& c : cases) {
    EXPECT_EQ(halvex::platform::windowTypeOf(c.types, known), c.expected)
        << ::testing::PrintToString(c.types);
  }
  EXPECT_EQ(halvex::platform::ewmhWindowTypeNames().size(), 14u);
}

TEST(VisibleFrame, ManagerFrameGrowsAndClientShadowShrinks) {
  using halvex::platform::visibleClientArea;
  using halvex::platform::visibleWindowFrame;
  const QRect client(500, 250, 500, 340);
  // A client-side decorated window with a 24 px shadow on every side: what the user sees.
  EXPECT_EQ(visibleWindowFrame(client, {}, {24, 24, 24, 24}), QRect(524, 274, 452, 292));
  EXPECT_EQ(visibleClientArea(client.size(), {24, 24, 24, 24}), QRect(24, 24, 452, 292));
  // Uneven margins (a tiled window keeps its shadow on one side only): left, right, top, bottom.
  EXPECT_EQ(visibleWindowFrame(client, {}, {0, 30, 10, 40}), QRect(500, 260, 470, 290));
  // A manager's frame: left, right, top, bottom around the client.
  EXPECT_EQ(visibleWindowFrame(client, {2, 3, 20, 4}, {}), QRect(498, 230, 505, 364));
  EXPECT_EQ(visibleWindowFrame(client, {0, 0, 0, 0}, {0, 0, 0, 0}), client);
  // Values that are not a frame are not applied.
  const std::vector<std::vector<std::uint32_t>> wrong = {
      {24, 24, 24},            // three items
      {24, 24, 24, 24, 24},    // five
      {5000, 0, 0, 0},         // absurd
      {0xFFFFFFFFu, 0, 0, 0},  // negative when read as a signed number
      {250, 250, 0, 0},        // a margin that leaves nothing
      {0, 0, 170, 170},
  };
  for (const auto& value : wrong) {
    EXPECT_EQ(visibleWindowFrame(client, {}, value), client) << ::testing::PrintToString(value);
    EXPECT_EQ(visibleClientArea(client.size(), value), QRect(QPoint(), client.size()));
  }
  EXPECT_EQ(visibleWindowFrame(client, {5000, 0, 0, 0}, {}), client);
}

// Serves pieces of `items` as the server would and counts the items it handed out.
struct PieceReader {
  const std::vector<std::uint32_t>* items;
  std::size_t served = 0;
  int reads = 0;
  NetWmIconPart operator()(std::size_t offset, std::size_t count) {
    ++reads;
    NetWmIconPart part;
    part.totalItems = items->size();
    if (offset < items->size()) {
      const std::size_t n = std::min(count, items->size() - offset);
      part.items.assign(items->begin() + static_cast<std::ptrdiff_t>(offset),
                        items->begin() + static_cast<std::ptrdiff_t>(offset + n));
      served += n;
    }
    return part;
  }
};

TEST(NetWmIcon, LargeEntriesNeitherHideSmallOnesNorAreReadForNothing) {
  using halvex::platform::iconFromNetWmIcon;
  struct Case {
    std::vector<std::uint32_t> sides;
    int wanted;
    int expectedSide;
  };
  const Case cases[] = {
      {{512, 16}, 16, 16},            // a large entry first: the small one after it is found
      {{16, 512}, 16, 16},            //
      {{1024, 16, 32}, 32, 32},       //
      {{512, 16}, 600, 512},          // none large enough: the largest
      {{1024, 48, 256, 32}, 32, 32},  //
      {{1025, 16}, 16, 0},            // past the largest side allowed: the walk ends there
  };
  for (const Case& c : cases) {
    const std::vector<std::uint32_t> items = iconList(c.sides);
    PieceReader reader{&items};
    const QImage icon = iconFromNetWmIcon(std::ref(reader), c.wanted);
    const std::string name = ::testing::PrintToString(c.sides);
    if (c.expectedSide == 0) {
      EXPECT_TRUE(icon.isNull()) << name;
      continue;
    }
    ASSERT_FALSE(icon.isNull()) << name;
    EXPECT_EQ(icon.size(), QSize(c.expectedSide, c.expectedSide)) << name;
    EXPECT_EQ(icon.pixel(0, 0), 0xFF000000u | static_cast<std::uint32_t>(c.expectedSide)) << name;
    // A small icon never costs the large entry's pixels: the first piece, the headers past it
    // and the chosen entry.
    if (c.expectedSide <= 64) {
      const auto chosen = static_cast<std::size_t>(c.expectedSide * c.expectedSide + 2);
      EXPECT_LE(reader.served, (std::size_t{1} << 16) + 2 * c.sides.size() + chosen) << name;
    }
    // The same value held whole gives the same icon.
    EXPECT_EQ(iconFromNetWmIcon(items.data(), items.size(), c.wanted), icon) << name;
  }
}

TEST(NetWmIcon, ValueChangedBetweenPiecesGivesNoIcon) {
  using halvex::platform::iconFromNetWmIcon;
  // The walk finds 200 x 200 past the first piece; by the time its pixels are read the client
  // has replaced the value with a shorter one.
  const std::vector<std::uint32_t> items = iconList({512, 200});
  const std::vector<std::uint32_t> shorter = iconList({512});
  const QImage icon = iconFromNetWmIcon(
      [&](std::size_t offset, std::size_t count) {
        const bool pixels = offset > 0 && count > 2;
        return PieceReader{pixels ? &shorter : &items}(offset, count);
      },
      200);
  EXPECT_TRUE(icon.isNull());
}

}  // namespace
