#include <gtest/gtest.h>

#include <QSignalSpy>

#include "kit/buttons/hx_hover_button.h"
#include "kit/buttons/hx_toolbar_button.h"
#include "kit/buttons/tc_tab_button.h"
#include "kit/categories/button_custom.h"
#include "support/kit_events.h"
#include "support/test_pictures.h"

using namespace halvex::test;

namespace {

QColor imageColor(const HXImageButton& b) {
  return b.shownImage().isNull() ? QColor() : b.shownImage().toImage().pixelColor(0, 0);
}

const QPoint kInsideTheImage(20, 15);

}  // namespace

TEST(HXToolbarButtonTest, CaptionFollowsFlags) {
  struct Row {
    bool myEnabled, hover, hasMute, muted;
    QColor ownHover;
    QColor caption;
  };
  const QColor grey(169, 169, 169), normal(211, 211, 211), blue(98, 188, 255), red(255, 123, 123);
  const QColor own(1, 2, 3);
  const Row rows[] = {
      {true, false, false, false, {}, normal},
      {true, false, true, true, {}, normal},  // muted shows only while hovered
      {true, true, false, false, {}, blue},
      {true, true, false, false, own, own},
      {true, true, true, true, own, red},
      {true, true, true, false, own, blue},
      {false, true, true, true, {}, grey},  // own flag off wins over all
      {false, false, false, false, {}, grey},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.myEnabled << row.hover << row.hasMute << row.muted);
    HXToolbarButton b;
    b.resize(64, 52);
    b.setText(QStringLiteral("Share"));
    b.setTitleHoverColor(row.ownHover);
    b.setHasMuteState(row.hasMute);
    b.setIsMuted(row.muted);
    if (row.hover) pointerEnter(&b);
    b.setMyEnabled(row.myEnabled);
    EXPECT_EQ(b.appliedTitleColor(), row.caption);
    EXPECT_EQ(Custom::titleColor(&b), row.caption);
    EXPECT_EQ(b.font().pixelSize(), 10);
  }
}

TEST(HXToolbarButtonTest, OwnFlagBlocksEveryPathWhilePlatformEnabled) {
  HXToolbarButton b;
  b.resize(64, 52);
  b.setText(QStringLiteral("Share"));
  QSignalSpy clicked(&b, &QAbstractButton::clicked);
  b.setMyEnabled(false);
  ASSERT_TRUE(b.isEnabled());
  clickAt(&b, kInsideTheImage);
  keyClick(&b, Qt::Key_Space);
  accessibilityPress(&b);
  EXPECT_EQ(clicked.count(), 0);

  b.setMyEnabled(true);
  clickAt(&b, kInsideTheImage);
  keyClick(&b, Qt::Key_Space);
  EXPECT_TRUE(accessibilityPress(&b));
  EXPECT_EQ(clicked.count(), 3);

  // Disabled between press and release: no act.
  pressAt(&b, kInsideTheImage);
  b.setMyEnabled(false);
  releaseAt(&b, kInsideTheImage);
  EXPECT_EQ(clicked.count(), 3);
}

TEST(HXToolbarButtonTest, MissingStateImageKeepsTheLastOne) {
  HXToolbarButton b;
  b.setNormalImage(solidPixmap(Qt::green));
  b.setMyEnabled(false);  // no disableImage
  EXPECT_EQ(imageColor(b), QColor(Qt::green));
  b.setDisableImage(solidPixmap(Qt::gray));
  EXPECT_EQ(imageColor(b), QColor(Qt::gray));
  b.setMyEnabled(true);
  EXPECT_EQ(imageColor(b), QColor(Qt::green));
}

TEST(HXHoverButtonTest, StatePrecedence) {
  struct Row {
    bool myEnabled, hover, pressed;
    QColor fill, caption, image;
  };
  const Row rows[] = {
      {true, false, false, Qt::blue, Qt::white, Qt::blue},
      {true, true, false, Qt::cyan, Qt::yellow, Qt::cyan},
      {true, true, true, Qt::darkBlue, Qt::black, Qt::cyan},  // pressed keeps the image
      {true, false, true, Qt::blue, Qt::white, Qt::blue},     // pressed, pointer not inside
      {false, true, true, Qt::gray, Qt::darkGray, Qt::gray},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.myEnabled << row.hover << row.pressed);
    HXHoverButton b;
    b.resize(96, 32);
    b.setText(QStringLiteral("Share"));
    b.setNormalImage(solidPixmap(Qt::blue));
    b.setHoverImage(solidPixmap(Qt::cyan));
    b.setDisableImage(solidPixmap(Qt::gray));
    b.setNormalColor(Qt::blue);
    b.setHoverColor(Qt::cyan);
    b.setClickColor(Qt::darkBlue);
    b.setDisableColor(Qt::gray);
    b.setTitleNormalColor(Qt::white);
    b.setTitleHoverColor(Qt::yellow);
    b.setTitleClickColor(Qt::black);
    b.setTitleDisableColor(Qt::darkGray);
    b.updateButtonProerties();
    if (row.hover) pointerEnter(&b);
    if (row.pressed) pressAt(&b, kInsideTheImage);
    b.setMyEnabled(row.myEnabled);
    EXPECT_EQ(b.shownFill(), row.fill);
    EXPECT_EQ(b.titleColor(), row.caption);
    EXPECT_EQ(imageColor(b), row.image);
  }
}

TEST(HXHoverButtonTest, LeavingEndsThePressAndEmptyTitleTakesNoColour) {
  HXHoverButton b;
  b.resize(96, 32);
  b.setTitleNormalColor(Qt::white);
  b.updateButtonProerties();
  EXPECT_TRUE(b.text().isEmpty());
  EXPECT_FALSE(b.titleColor().isValid());
  EXPECT_FALSE(Custom::titleColor(&b).isValid());

  QSignalSpy clicked(&b, &QAbstractButton::clicked);
  pointerEnter(&b);
  pressAt(&b, kInsideTheImage);
  EXPECT_TRUE(b.isPressed());
  dragTo(&b, QPoint(500, 15));
  EXPECT_FALSE(b.isPressed());
  releaseAt(&b, QPoint(500, 15));
  EXPECT_EQ(clicked.count(), 0);
}

TEST(TCTabButtonTest, StatePrecedence) {
  struct Row {
    bool enabled, selected, hover;
    QColor caption, image, fill;
  };
  const QColor quiet(0x72, 0x7A, 0x92), active(0x44, 0xB5, 0xFF);
  const Row rows[] = {
      {true, false, false, quiet, Qt::blue, Qt::blue},
      {true, false, true, active, Qt::cyan, Qt::cyan},
      {true, true, false, active, Qt::red, Qt::blue},  // selected keeps the fill it had
      {true, true, true, active, Qt::red, Qt::blue},
      {false, true, true, quiet, Qt::gray, Qt::gray},  // disabled wins over selected
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.enabled << row.selected << row.hover);
    TCTabButton b;
    b.setText(QStringLiteral("Red"));
    b.setNormalImage(solidPixmap(Qt::blue));
    b.setHoverImage(solidPixmap(Qt::cyan));
    b.setClickImage(solidPixmap(Qt::red));
    b.setDisableImage(solidPixmap(Qt::gray));
    b.setHoverColor(Qt::cyan);
    b.setDisableColor(Qt::gray);
    b.setNormalColor(Qt::blue);
    b.setSelected(row.selected);
    if (row.hover) pointerEnter(&b);
    b.setEnabled(row.enabled);
    EXPECT_EQ(b.titleColor(), row.caption);
    EXPECT_EQ(imageColor(b), row.image);
    EXPECT_EQ(b.shownFill(), row.fill);
    EXPECT_EQ(b.font().pixelSize(), 11);
  }
}
