#include "shell/bundle/bundle.h"

#include <gtest/gtest.h>

#include <QImage>

using namespace halvex::bundle;

TEST(BundleTest, FindsTheBuildTreeBundleAndRendersSvgAtTheRatio) {
  ASSERT_FALSE(resourceRoot().isEmpty());
  const QPixmap one = imageNamed(QStringLiteral("placeholder"));
  ASSERT_FALSE(one.isNull());
  EXPECT_EQ(one.size(), QSize(16, 16));
  const QPixmap two = imageNamed(QStringLiteral("placeholder"), 2.0);
  EXPECT_EQ(two.size(), QSize(32, 32));
  EXPECT_EQ(two.deviceIndependentSize(), QSizeF(16, 16));
  EXPECT_EQ(one.toImage().pixelColor(8, 8), QColor(0x38, 0x76, 0xff));
}

TEST(BundleTest, MissingOrEscapingNamesGiveNoImage) {
  for (const char* name : {"no-such-image", "", "../images/placeholder", "sub/placeholder"}) {
    EXPECT_TRUE(imageNamed(QString::fromLatin1(name)).isNull()) << name;
  }
}
