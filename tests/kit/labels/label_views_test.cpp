#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <cmath>
#include <functional>
#include <thread>

#include "kit/labels/hx_badge_view.h"
#include "kit/labels/hx_corner_view.h"
#include "kit/labels/hx_round_corner_view.h"
#include "kit/labels/hx_rounded_view.h"
#include "kit/labels/hx_text_view.h"
#include "kit/labels/hx_tool_tip_view.h"
#include "support/test_env.h"

using namespace halvex::kit;

namespace {

template <typename View>
class PaintCounting : public View {
 public:
  int paints = 0;

 protected:
  void paintEvent(QPaintEvent* event) override {
    ++paints;
    View::paintEvent(event);
  }
};

QImage solid(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::red);
  return image;
}

}  // namespace

TEST(LabelViewsTest, ToolTipWidensForItsTextAndRedrawsOnEveryChange) {
  QWidget window;
  window.resize(300, 100);
  auto& tip = *new PaintCounting<HXToolTipView>;
  tip.setParent(&window);
  tip.setGeometry(10, 20, 50, 24);
  window.show();
  ASSERT_TRUE(halvex::test::waitUntil([&] { return tip.paints > 0; }));

  tip.setMToopTip(QStringLiteral("Switch to the speaker"));
  const qreal textWidth = naturalTextSize(tip.displayString()).width();
  EXPECT_DOUBLE_EQ(tip.fittingWidth(), textWidth + 16.5);
  EXPECT_EQ(tip.width(), int(std::ceil(textWidth + 16.5)));
  EXPECT_EQ(tip.height(), 24);
  EXPECT_EQ(tip.pos(), QPoint(10, 20));

  // A new text of the very same width still has to show.
  tip.setMToopTip(QStringLiteral("ab"));
  const int before = tip.paints;
  tip.setMToopTip(QStringLiteral("ba"));
  EXPECT_TRUE(halvex::test::waitUntil([&] { return tip.paints > before; }));
}

TEST(LabelViewsTest, LabelsWithoutTextOrColourDrawWithoutHarm) {
  HXTextView name;  // no colour, no font size, no margin: its creator did not set them
  name.resize(80, 20);
  name.setTextString(QStringLiteral("Alice"));
  EXPECT_FALSE(name.displayString().color.isValid());
  EXPECT_FALSE(name.grab().isNull());

  HXCornerView corner;
  corner.resize(80, 20);
  corner.setTextColor(QColor());
  corner.setTextString(QString());
  EXPECT_EQ(naturalTextSize(corner.displayString()), QSizeF(0, 0));
  EXPECT_FALSE(corner.grab().isNull());

  // An empty display text has no first character to take attributes from: it only clears.
  corner.setTextString(QStringLiteral("old"));
  corner.setTextColor(Qt::green);
  corner.setDisplayString(LabelText{});
  EXPECT_EQ(corner.textString(), QString());
  EXPECT_EQ(corner.textColor(), QColor(Qt::green));

  LabelText coloured;
  coloured.text = QStringLiteral("new");
  coloured.color = Qt::blue;
  HXRoundedView rounded;
  rounded.setDisplayString(coloured);
  EXPECT_EQ(rounded.textString(), QStringLiteral("new"));
  EXPECT_EQ(rounded.textColor(), QColor(Qt::blue));
}

TEST(LabelViewsTest, DrawnLabelsStartAtAlphaPointEightUntilFirstDrawn) {
  HXCornerView corner;
  HXRoundedView rounded;
  HXRoundCornerView roundCorner;
  EXPECT_DOUBLE_EQ(corner.alphaValue(), 0.8);
  EXPECT_DOUBLE_EQ(rounded.alphaValue(), 0.8);
  EXPECT_DOUBLE_EQ(roundCorner.alphaValue(), 0.8);
  for (QWidget* w : std::initializer_list<QWidget*>{&corner, &rounded, &roundCorner}) {
    w->resize(40, 20);
    w->grab();
  }
  EXPECT_DOUBLE_EQ(corner.alphaValue(), 1.0);
  EXPECT_DOUBLE_EQ(rounded.alphaValue(), 1.0);
  EXPECT_DOUBLE_EQ(roundCorner.alphaValue(), 1.0);
  corner.setBgAlpha(0.5);
  EXPECT_DOUBLE_EQ(corner.alphaValue(), 0.5);
}

TEST(LabelViewsTest, CornerViewWidthFollowsItsImagesAndText) {
  HXCornerView tag;
  tag.resize(200, 20);
  tag.setContentLeftRightInset(4);
  tag.setTapOfImageBetweenText(2.0);
  tag.setTapOfBottomBetweenText(0.0);
  tag.setTextString(QStringLiteral("张三 Alice"));
  const qreal tw = naturalTextSize(tag.displayString()).width();
  EXPECT_DOUBLE_EQ(tag.getCornerViewWidth(), tw + 8);

  tag.setSignImg(solid(16, 16));
  EXPECT_DOUBLE_EQ(tag.getCornerViewWidth(), 4 + 16 + 2 + tw + 4);
  tag.setIsImgHidden(true);
  tag.setSignImg2(solid(10, 10));
  EXPECT_DOUBLE_EQ(tag.getCornerViewWidth(), 4 + 4 + 10 + 2 + tw + 4);
  EXPECT_EQ(tag.getSignImg2FrameConvertedToView(&tag), QRectF(8, 5, 10, 10));
  tag.setIsImg2Hidden(true);
  EXPECT_EQ(tag.getSignImg2FrameConvertedToView(&tag), QRectF());
  EXPECT_EQ(tag.tag(), 177263213);
}

// The label keeps its last picture and paints it again while nothing it shows changes: each
// change must still show, as a label given the new state from the start draws it.
TEST(LabelViewsTest, CornerViewShowsEveryChangeAfterItWasDrawn) {
  const auto setUp = [](HXCornerView& view) {
    view.resize(120, 20);
    view.setBackgroundColor(QColor(0, 0, 0, 153));
    view.setCornerRadius(2.0);
    view.setIsRoundedCornerRightTop(true);
    view.setContentLeftRightInset(4);
    view.setSignImg(solid(16, 16));
    view.setTextString(QStringLiteral("Alice"));
  };
  struct Row {
    const char* change;
    std::function<void(HXCornerView&)> apply;
  };
  const Row rows[] = {
      {"text", [](HXCornerView& v) { v.setTextString(QStringLiteral("Bob")); }},
      {"text colour", [](HXCornerView& v) { v.setTextColor(Qt::yellow); }},
      {"font size", [](HXCornerView& v) { v.setTextFontSize(16); }},
      {"background", [](HXCornerView& v) { v.setBackgroundColor(Qt::blue); }},
      {"corner", [](HXCornerView& v) { v.setIsRoundedCornerLeftBottom(true); }},
      {"image", [](HXCornerView& v) { v.setSignImg(solid(10, 10)); }},
      {"image hidden", [](HXCornerView& v) { v.setIsImgHidden(true); }},
      {"inset", [](HXCornerView& v) { v.setContentLeftRightInset(20); }},
      {"size", [](HXCornerView& v) { v.resize(60, 24); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.change);
    HXCornerView drawnBefore;
    setUp(drawnBefore);
    const QImage before = drawnBefore.grab().toImage();
    row.apply(drawnBefore);
    HXCornerView fresh;
    setUp(fresh);
    row.apply(fresh);
    const QImage after = drawnBefore.grab().toImage();
    EXPECT_NE(after, before);
    EXPECT_EQ(after, fresh.grab().toImage());
  }
}

TEST(LabelViewsTest, SecondImageFromAnotherThreadIsStoredOnTheMainThread) {
  HXCornerView tag;
  tag.resize(100, 20);
  std::thread reader([&] {
    tag.setSignImg2(solid(12, 12));
    tag.setIsImg2Hidden(true);
  });
  reader.join();
  // Nothing of the widget changed on the reader's thread.
  EXPECT_TRUE(tag.signImg2().isNull());
  EXPECT_FALSE(tag.isImg2Hidden());
  EXPECT_TRUE(halvex::test::waitUntil([&] { return tag.isImg2Hidden(); }));
  EXPECT_EQ(tag.signImg2().size(), QSize(12, 12));

  // A view that is gone before the main thread gets to the hand-over is left alone.
  auto* doomed = new HXCornerView;
  std::thread late([doomed] { doomed->setIsImg2Hidden(true); });
  late.join();
  delete doomed;
  QCoreApplication::processEvents();
}

TEST(LabelViewsTest, BadgeHoldsItsCountsCentredHalfAUnitAboveTheMiddle) {
  HXBadgeView badge;
  EXPECT_EQ(badge.displayString().alignment, TextAlignmentCode::Center);
  // The bar gives the badge 16 for one digit, 26 for two digits or "···": the counts fit whole.
  struct Row {
    const char* text;
    int width;
  };
  for (const Row row : {Row{"9", 16}, Row{"99", 26}, Row{"···", 26}}) {
    SCOPED_TRACE(row.text);
    badge.setTextString(QString::fromUtf8(row.text));
    const QSizeF text = naturalTextSize(badge.displayString());
    EXPECT_LE(text.width(), row.width);
    EXPECT_EQ(truncatedTail(badge.textString(), systemFontOfSize(12), row.width),
              badge.textString());
    const QRectF rect = HXBadgeView::textRect(QSizeF(row.width, 16), text);
    EXPECT_EQ(rect.x(), 0);
    EXPECT_EQ(rect.width(), row.width);
    EXPECT_DOUBLE_EQ(rect.y(), (16 - text.height()) / 2 - 0.5);
  }
}
