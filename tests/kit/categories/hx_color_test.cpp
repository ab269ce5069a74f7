#include "kit/categories/hx_color.h"

#include <gtest/gtest.h>

namespace {

struct Rgb {
  int r, g, b;
  float a;
};

void expectColor(const QColor& c, Rgb want) {
  EXPECT_EQ(qRound(c.redF() * 255), want.r);
  EXPECT_EQ(qRound(c.greenF() * 255), want.g);
  EXPECT_EQ(qRound(c.blueF() * 255), want.b);
  EXPECT_NEAR(c.alphaF(), want.a, 1.0 / 65535);  // QColor keeps 16 bits a component
}

}  // namespace

TEST(HXColorTest, ColorTakesTheLow24Bits) {
  expectColor(HXColor::Color()(0x3876FF, 1.0f), {56, 118, 255, 1.0f});
  expectColor(HXColor::Color()(-1, 0.5f), {255, 255, 255, 0.5f});
  expectColor(HXColor::Color()(0x12345678, 1.0f), {0x34, 0x56, 0x78, 1.0f});
}

TEST(HXColorTest, NamedBlocksNarrowAlphaToFloat) {
  EXPECT_EQ(HXColor::white()(0.9), HXColor::Color()(0xFFFFFF, 0.9f));
  EXPECT_EQ(HXColor::errorTitleColor()(1.0), HXColor::buttonRedColor()(1.0));
  expectColor(HXColor::titleColor()(1.0), {0x39, 0x39, 0x46, 1.0f});
}

TEST(HXColorTest, HexStrToColorTable) {
  struct Row {
    const char* text;
    bool clear;
    int rgb;
  };
  const Row rows[] = {
      {" #3876ff\n", false, 0x3876FF}, {"0x3876ff", false, 0x3876FF},
      {"#0X3876FF", false, 0x3876FF},  {"3876ff", false, 0x3876FF},
      {"3876f", true, 0},              {"#3876f", true, 0},
      {"0X#3876FF", true, 0},          {"12GG34", false, 0x000012},
      {"GGGGGG", true, 0},             {"", true, 0},
      {"#3876ff00", true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    const QColor c = HXColor::HexStrToColor()(QString::fromUtf8(row.text), 0.7f);
    if (row.clear) {
      EXPECT_EQ(c.alpha(), 0);
    } else {
      expectColor(c, {(row.rgb >> 16) & 0xFF, (row.rgb >> 8) & 0xFF, row.rgb & 0xFF, 0.7f});
    }
  }
}
