#include "annotation/stroke_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/message/json_codec.h"
#include "shell/message/json_value.h"

using namespace halvex::annotation;

namespace {

constexpr double kWireTolerance = 1.0 / 512;

void expectColor(const RgbaColor& actual, const RgbaColor& expected, const std::string& what) {
  EXPECT_NEAR(actual.red, expected.red, kWireTolerance) << what;
  EXPECT_NEAR(actual.green, expected.green, kWireTolerance) << what;
  EXPECT_NEAR(actual.blue, expected.blue, kWireTolerance) << what;
  EXPECT_NEAR(actual.alpha, expected.alpha, kWireTolerance) << what;
}

RgbaColor bytes(int r, int g, int b, int a) { return {r / 255.0, g / 255.0, b / 255.0, a / 255.0}; }

StrokeMessage read(const std::string& text, std::optional<std::string> own = std::string("me")) {
  return readStrokeText(JsonValue(text), own);
}

}  // namespace

TEST(StrokeTextTest, ColorTextOfThePaletteAndTools) {
  struct Row {
    RgbaColor color;
    const char* text;
  } rows[] = {
      {colorForColorIndex(1), "#ffc766ff"},
      {colorForColorIndex(2), "#181818ff"},
      {colorForColorIndex(3), "#2081bfff"},
      {colorForColorIndex(4), "#ff6666ff"},
      {colorForColorIndex(99), "#ff6666ff"},
      {strokeColorForTool(HXWhiteboardToolHighlighter, 4), "#ff66667f"},
      {strokeColorForTool(HXWhiteboardToolHighlighter, 1), "#ffc7667f"},
      {strokeColorForTool(HXWhiteboardToolEraser, 2), "#00000000"},
      // Out-of-range components stay inside their two digits.
      {{2.0, -1.0, std::nan(""), 1.0}, "#ff0000ff"},
  };
  for (const Row& row : rows) EXPECT_EQ(colorText(row.color), row.text);
}

TEST(StrokeTextTest, ColorFromEveryTextForm) {
  struct Row {
    const char* text;
    RgbaColor expected;
  } rows[] = {
      {"#ff6666ff", bytes(255, 102, 102, 255)},
      {"#FF66667F", bytes(255, 102, 102, 127)},
      {"#ff6666", bytes(255, 102, 102, 255)},  // six digits: opaque rrggbb
      {"#00000000", kClearColor},
      {"#0", kClearColor},  // "#" dropped leaves "0"
      {"0", kClearColor},   // nothing after the first character
      {"##0", kClearColor},
      {"#", kClearColor},
      {"#12345", bytes(0, 1, 0x23, 0x45)},     // leading digits of another length: low bytes
      {"#ff0000ffzz", bytes(255, 0, 0, 255)},  // trailing junk after the digits is ignored
      {"#zz", bytes(0, 0, 0, 0)},              // no digits reads 0
      {"#ffffffffffffffffff", bytes(255, 255, 255, 255)},  // beyond 64 bits saturates
      {"#11223344556677", bytes(0x44, 0x55, 0x66, 0x77)},
  };
  for (const Row& row : rows) expectColor(colorFromText(row.text), row.expected, row.text);
}

TEST(StrokeTextTest, WriterMakesTheTwoMessagesOfAStroke) {
  const std::string first = writeStrokeText(colorForColorIndex(2), 3, {{10, 20}}, true, false);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.back(), '\n');
  EXPECT_EQ(first.find(' '), std::string::npos);
  const JsonValue a = halvex::message::decodeJson(first);
  EXPECT_EQ(a["type"], 1);
  ASSERT_EQ(a["p"].size(), 1u);
  EXPECT_EQ(a["p"][0]["c"], "#181818ff");
  EXPECT_EQ(a["p"][0]["w"].get<double>(), 3.0);
  EXPECT_EQ(a["p"][0]["x"].get<double>(), 10.0);
  EXPECT_FALSE(a.contains("id"));
  EXPECT_FALSE(a.contains("seq"));
  EXPECT_FALSE(a.contains("c"));

  const std::string second =
      writeStrokeText(colorForColorIndex(2), 3, {{11, 21}, {12, 22}, {13, 23}}, false, true);
  const JsonValue b = halvex::message::decodeJson(second);
  ASSERT_EQ(b["p"].size(), 3u);
  EXPECT_FALSE(b["p"][0].contains("c"));
  EXPECT_FALSE(b["p"][1].contains("w"));
  EXPECT_EQ(b["p"][2]["w"], 0);

  // A stroke whose pointer never moved: an empty list, no finish mark.
  EXPECT_EQ(halvex::message::decodeJson(writeStrokeText(kClearColor, 30, {}, false, true))["p"],
            JsonValue::array());
  // The eraser, and the canvas white that stands for it.
  EXPECT_EQ(halvex::message::decodeJson(
                writeStrokeText(kClearColor, 30, {{1, 1}}, true, false))["p"][0]["c"],
            "#00000000");
  EXPECT_EQ(halvex::message::decodeJson(
                writeStrokeText(opaqueRgb(245, 245, 245), 30, {{1, 1}}, true, false))["p"][0]["c"],
            "#00000000");
}

TEST(StrokeTextTest, RoundTripThroughTheReader) {
  const RgbaColor color = strokeColorForTool(HXWhiteboardToolHighlighter, 3);
  const std::string start = writeStrokeText(color, 18, {{100, 200}}, true, false);
  const std::string finish = writeStrokeText(color, 18, {{150, 250}, {999.5, 0.25}}, false, true);

  const StrokeMessage a = read(start);
  ASSERT_EQ(a.kind, StrokeMessage::Kind::Line);
  EXPECT_EQ(a.flags, unsigned(LineFlagStart));  // no id: not the own stroke
  EXPECT_EQ(a.width, 18);
  expectColor(a.color, bytes(32, 129, 191, 127), "highlighter");
  EXPECT_EQ(a.points, (std::vector<StandardPoint>{{100, 200}}));

  const StrokeMessage b = read(finish);
  EXPECT_EQ(b.flags, unsigned(LineFlagFinish));
  EXPECT_EQ(b.points, (std::vector<StandardPoint>{{150, 250}, {999.5, 0.25}}));
}

TEST(StrokeTextTest, ReaderFlagsAndDefaults) {
  struct Row {
    const char* text;
    StrokeMessage::Kind kind;
    unsigned flags;
    double width;
  } rows[] = {
      {R"({"type":1,"seq":5,"p":[{"x":1,"y":2,"c":"#ff6666ff","w":3}]})", StrokeMessage::Kind::Line,
       LineFlagStart, 3},
      {R"({"type":1,"seq":5,"p":[{"x":1,"y":2,"c":"#ff6666ff","w":0}]})", StrokeMessage::Kind::Line,
       LineFlagStart | LineFlagFinish, 0},
      {R"({"type":1,"seq":5,"p":[{"x":1,"y":2,"c":"#ff6666ff","w":"0"}]})",
       StrokeMessage::Kind::Line, LineFlagStart | LineFlagFinish, 0},
      {R"({"type":"1","p":[{"x":1,"y":2},{"x":3,"y":4,"w":"0.0"}]})", StrokeMessage::Kind::Line,
       LineFlagFinish, 0},
      {R"({"type":1,"p":[{"x":1,"y":2,"w":""}]})", StrokeMessage::Kind::Line, 0, 0},
      // Own stroke coming back: save only, unless the message carries "c".
      {R"({"type":1,"id":"me","p":[{"x":1,"y":2,"c":"#0","w":30}]})", StrokeMessage::Kind::Line,
       LineFlagStart | LineFlagSaveOnly, 30},
      {R"({"type":1,"id":"me","c":"x","p":[{"x":1,"y":2,"c":"#0","w":30}]})",
       StrokeMessage::Kind::Line, LineFlagStart | LineFlagCarriesC, 30},
      {R"({"type":1,"id":"other","p":[]})", StrokeMessage::Kind::Line, 0, 200},
      {R"({"type":2})", StrokeMessage::Kind::Clear, 0, 200},
      {R"({"type":0})", StrokeMessage::Kind::Ignored, 0, 200},
      {R"({"type":3})", StrokeMessage::Kind::Ignored, 0, 200},
      {R"({"type":9,"p":[]})", StrokeMessage::Kind::Ignored, 0, 200},
      {R"([1,2,3])", StrokeMessage::Kind::Ignored, 0, 200},
      {R"(not json)", StrokeMessage::Kind::Ignored, 0, 200},
      {R"()", StrokeMessage::Kind::Ignored, 0, 200},
      // Widths: negative reads 0, a text is read as a number, junk reads 0.
      {R"({"type":1,"p":[{"c":"#ff0000ff","w":-5}]})", StrokeMessage::Kind::Line, LineFlagStart, 0},
      {R"({"type":1,"p":[{"c":"#ff0000ff","w":"12.5px"},{"x":1}]})", StrokeMessage::Kind::Line,
       LineFlagStart, 12.5},
      {R"({"type":1,"p":[{"c":"#ff0000ff","w":1e300},{"x":1}]})", StrokeMessage::Kind::Line,
       LineFlagStart, 0},  // beyond single precision: infinite, read as 0
      {R"({"type":1,"p":[{"c":"#ff0000ff","w":{}},{"x":1}]})", StrokeMessage::Kind::Line,
       LineFlagStart, 0},
  };
  for (const Row& row : rows) {
    const StrokeMessage m = read(row.text);
    EXPECT_EQ(m.kind, row.kind) << row.text;
    EXPECT_EQ(m.flags, row.flags) << row.text;
    EXPECT_EQ(m.width, row.width) << row.text;
  }
}

TEST(StrokeTextTest, ReaderColours) {
  struct Row {
    const char* firstPoint;
    RgbaColor expected;
    bool start;
  } rows[] = {
      {R"({"c":"#00000000"})", kClearColor, true},
      {R"({"c":"#0"})", kClearColor, true},
      {R"({"c":"0"})", kClearColor, true},
      {R"({"c":"#"})", kClearColor, true},
      {R"({"x":1})", kClearColor, false},
      {R"({"c":""})", kClearColor, false},
      {R"({"c":"#dbdbdbff"})", opaqueRgb(245, 245, 245), true},
      {R"({"c":"#2081bf"})", opaqueRgb(32, 129, 191), true},
      {R"({"c":0})", kClearColor, true},  // a number is its decimal text
  };
  for (const Row& row : rows) {
    const std::string text = std::string(R"({"type":1,"p":[)") + row.firstPoint + "]}";
    const StrokeMessage m = read(text);
    expectColor(m.color, row.expected, text);
    EXPECT_EQ((m.flags & LineFlagStart) != 0, row.start) << text;
  }
}

TEST(StrokeTextTest, ReaderIdsSequenceAndPoints) {
  // The sender's id may come as a number: it is compared as its decimal text.
  EXPECT_TRUE(readStrokeText(JsonValue(R"({"type":1,"id":42,"p":[]})"), std::string("42")).flags &
              LineFlagSaveOnly);
  // An absent or empty own id matches nothing, not even an empty or absent sender.
  EXPECT_EQ(readStrokeText(JsonValue(R"({"type":1,"id":"","p":[]})"), std::string("")).flags, 0u);
  EXPECT_EQ(readStrokeText(JsonValue(R"({"type":1,"p":[]})"), std::nullopt).flags, 0u);

  EXPECT_EQ(read(R"({"type":1,"seq":4294967297,"p":[]})").sequenceId, 1);
  EXPECT_EQ(read(R"({"type":1,"seq":4294967295,"p":[]})").sequenceId, -1);
  EXPECT_EQ(read(R"({"type":1,"seq":"7","p":[]})").sequenceId, 7);

  // Points: missing coordinates read 0; non-numbers read 0; a non-finite coordinate drops the
  // point (a decoded object may carry one even though JSON text cannot).
  JsonValue object = halvex::message::decodeJson(
      R"({"type":1,"p":[{"x":5},{"y":"7"},{"x":1,"y":2},{"x":3,"y":4}]})");
  object["p"][2]["x"] = std::numeric_limits<double>::infinity();
  object["p"][3]["y"] = std::nan("");
  const StrokeMessage m = readStrokeText(object, std::nullopt);
  EXPECT_EQ(m.points, (std::vector<StandardPoint>{{5, 0}, {0, 0}}));
  // An already decoded object and the text read alike.
  EXPECT_EQ(readStrokeText(halvex::message::decodeJson(R"({"type":2})"), std::nullopt).kind,
            StrokeMessage::Kind::Clear);
  // Neither text nor object: ignored.
  EXPECT_EQ(readStrokeText(JsonValue(12), std::nullopt).kind, StrokeMessage::Kind::Ignored);
}
