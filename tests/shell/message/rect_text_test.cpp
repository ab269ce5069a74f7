#include <gtest/gtest.h>

#include <limits>

#include "shell/message/json_value.h"
#include "shell/message/value_readers.h"

using namespace halvex::message;

namespace {

struct RectCase {
  const char* text;
  QRectF rect;
};

void PrintTo(const RectCase& row, std::ostream* os) { *os << row.text; }

class RectRead : public ::testing::TestWithParam<RectCase> {};

TEST_P(RectRead, TakesTheNumbersInOrder) {
  EXPECT_EQ(rectFromText(GetParam().text), GetParam().rect) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, RectRead,
    ::testing::Values(RectCase{"{{0, 0}, {1440, 900}}", QRectF(0, 0, 1440, 900)},
                      RectCase{"{{10.5, 20}, {100, 50}}", QRectF(10.5, 20, 100, 50)},
                      RectCase{"{{-1920,-12.25},{1920,1080}}", QRectF(-1920, -12.25, 1920, 1080)},
                      RectCase{"  {{ +3 ,4 } , { 5e1 , .5 }}", QRectF(3, 4, 50, 0.5)},
                      RectCase{"1 2 3 4 5", QRectF(1, 2, 3, 4)},
                      RectCase{"{{7, 8}}", QRectF(7, 8, 0, 0)}, RectCase{"", QRectF(0, 0, 0, 0)},
                      RectCase{"garbage", QRectF(0, 0, 0, 0)},
                      // a number too large for a double counts, as 0, so the order holds
                      RectCase{"{{1e400, 2}, {3, 4}}", QRectF(0, 2, 3, 4)},
                      RectCase{"{{inf, nan}, {3, 4}}", QRectF(3, 4, 0, 0)},
                      RectCase{"{{1,5, 2}, {3, 4}}", QRectF(1, 5, 2, 3)}));

struct RectWrite {
  QRectF rect;
  const char* text;
};

void PrintTo(const RectWrite& row, std::ostream* os) { *os << row.text; }

class RectWriteTable : public ::testing::TestWithParam<RectWrite> {};

TEST_P(RectWriteTable, WritesShortestFormThatReadsBack) {
  const std::string text = rectToText(GetParam().rect);
  EXPECT_EQ(text, GetParam().text);
  EXPECT_EQ(rectFromText(text), GetParam().rect);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, RectWriteTable,
    ::testing::Values(RectWrite{QRectF(0, 0, 1440, 900), "{{0, 0}, {1440, 900}}"},
                      RectWrite{QRectF(10.5, 20, 100, 50), "{{10.5, 20}, {100, 50}}"},
                      RectWrite{QRectF(-0.0, -300, 0.1, 1e21), "{{0, -300}, {0.1, 1e+21}}"},
                      RectWrite{QRectF(1.0 / 3, 2, 3, 4), "{{0.3333333333333333, 2}, {3, 4}}"}));

TEST(RectText, NonFiniteNumbersAreWrittenAsZero) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(rectToText(QRectF(inf, std::numeric_limits<double>::quiet_NaN(), 1, 2)),
            "{{0, 0}, {1, 2}}");
}

TEST(RectText, ReadsOnlyFromStrings) {
  const JsonValue text = "{{1, 2}, {3, 4}}";
  EXPECT_EQ(readRectText(&text), QRectF(1, 2, 3, 4));
  const JsonValue array = JsonValue::parse("[1, 2, 3, 4]");
  EXPECT_EQ(readRectText(&array), std::nullopt);
}

TEST(RectText, UsableFrameNeedsFiniteNumbersAndNoNegativeSize) {
  EXPECT_TRUE(isUsableFrame(QRectF(-100, 50, 0, 0)));
  EXPECT_TRUE(isUsableFrame(QRectF(0, 0, 1440, 900)));
  EXPECT_FALSE(isUsableFrame(QRectF(0, 0, -1, 10)));
  EXPECT_FALSE(isUsableFrame(QRectF(0, 0, 10, -1)));
  EXPECT_FALSE(isUsableFrame(QRectF(std::numeric_limits<double>::quiet_NaN(), 0, 1, 1)));
  EXPECT_FALSE(isUsableFrame(QRectF(0, 0, std::numeric_limits<double>::infinity(), 1)));
}

}  // namespace

TEST(RectText, FrameTextsNeedFourNumbersAPositiveSizeAndPlaceableEdges) {
  struct Case {
    JsonValue value;
    std::optional<QRectF> frame;
  };
  const Case cases[] = {
      {"{{10.5, 20}, {300, 48}}", QRectF(10.5, 20, 300, 48)},
      {"{{-1920, -100}, {1920, 1080}}", QRectF(-1920, -100, 1920, 1080)},
      {"{{0, 0}, {32767, 32767}}", QRectF(0, 0, 32767, 32767)},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"{{1, 2}, {3}}", std::nullopt},
      {"{{0, 0}, {0, 10}}", std::nullopt},
      {"{{0, 0}, {10, -1}}", std::nullopt},
      {"{{0, 0}, {32768, 10}}", std::nullopt},
      {"{{30000, 0}, {5000, 10}}", std::nullopt},
      {"{{-40000, 0}, {10, 10}}", std::nullopt},
      {"{{1e308, 0}, {1e308, 10}}", std::nullopt},
      {"{{0, 0}, {9223372036854775808, 10}}", std::nullopt},
      {JsonValue(5), std::nullopt},
      {JsonValue(), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(readFrameText(&c.value), c.frame) << c.value.dump();
  }
  EXPECT_EQ(readFrameText(nullptr), std::nullopt);
}
