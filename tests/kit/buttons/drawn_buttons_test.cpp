#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSignalSpy>

#include "kit/buttons/hx_br_button.h"
#include "kit/buttons/hx_content_button.h"
#include "platform/runloop/run_loop.h"
#include "platform/view/view_layer.h"
#include "support/kit_events.h"
#include "support/test_env.h"

using namespace halvex::test;
namespace hp = halvex::platform;

namespace {

const QColor kRest(10, 20, 30);
const QColor kBrHover(98, 188, 255);
const QColor kContentHover(226, 55, 55);

template <typename Button>
std::unique_ptr<Button> makeButton() {
  auto button = std::make_unique<Button>();
  button->resize(120, 36);
  button->setBackgroundColor(kRest);
  button->setTextString(QStringLiteral("Row"));
  return button;
}

QImage render(QWidget& w) {
  QImage image(w.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  w.render(&image, {}, {}, QWidget::DrawChildren);
  return image;
}

const QPoint kInside(60, 18);
const QPoint kOutside(300, 18);

}  // namespace

// hover / disabled / completed press (reset) -> fill and text colour of HXBRButton.
TEST(HXBRButtonTest, StatePrecedence) {
  struct Row {
    bool disabledBeforeHover, hover, completedPress, disabledAfter;
    QColor fill, text;
  };
  const QColor grey(169, 169, 169);
  const Row rows[] = {
      {false, false, false, false, kRest, Qt::white},
      {false, true, false, false, kBrHover, Qt::white},
      {false, true, true, false, kRest, Qt::white},  // reset until the pointer enters again
      {true, true, false, false, kRest, grey},       // disabled ignores the entry
      {false, true, false, true, kBrHover, grey},    // disabled while hovered keeps its hover
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.disabledBeforeHover << row.hover << row.completedPress
                                    << row.disabledAfter);
    auto b = makeButton<HXBRButton>();
    if (row.disabledBeforeHover) b->setDisabled(true);
    if (row.hover) pointerEnter(b.get());
    if (row.completedPress) clickAt(b.get(), kInside);
    if (row.disabledAfter) b->setDisabled(true);
    EXPECT_EQ(b->effectBackgroundColor(), row.fill);
    EXPECT_EQ(b->displayTextColor(), row.text);
  }
  auto b = makeButton<HXBRButton>();
  b->setDisableTextColor(Qt::red);
  b->setDisabled(true);
  EXPECT_EQ(b->displayTextColor(), QColor(Qt::red));
  EXPECT_TRUE(b->disabled());
}

TEST(HXBRButtonTest, ClickArrivesLaterNotDuringTheRelease) {
  auto b = makeButton<HXBRButton>();
  QSignalSpy clicked(b.get(), &HXDrawnButton::clicked);
  pointerEnter(b.get());
  clickAt(b.get(), kInside);
  EXPECT_EQ(clicked.count(), 0);
  EXPECT_EQ(b->effectBackgroundColor(), kRest);  // reset at once, pointer still inside
  EXPECT_TRUE(waitUntil([&] { return clicked.count() == 1; }));
  pointerLeave(b.get());
  pointerEnter(b.get());
  EXPECT_EQ(b->effectBackgroundColor(), kBrHover);
}

TEST(HXBRButtonTest, ClickWaitsOutAModalRun) {
  auto b = makeButton<HXBRButton>();
  QSignalSpy clicked(b.get(), &HXDrawnButton::clicked);
  pointerEnter(b.get());
  hp::ModalRun modal;
  int clicksDuringModal = -1;
  hp::RunLoop::post([&] {
    clickAt(b.get(), kInside);  // the release is handled inside the modal run
    hp::RunLoop::post([&] {
      drainEvents();
      clicksDuringModal = clicked.count();
      modal.stop();
    });
  });
  modal.exec();
  EXPECT_EQ(clicksDuringModal, 0);
  EXPECT_TRUE(waitUntil([&] { return clicked.count() == 1; }));
}

TEST(HXBRButtonTest, NoClickWhenTheReleaseCannotAct) {
  struct Case {
    const char* name;
    std::function<void(HXBRButton&)> between;  // after the press, before the release
    QPoint releaseAt;
  };
  const Case cases[] = {
      {"dragged out", [](HXBRButton& b) { dragTo(&b, kOutside); }, kOutside},
      {"disabled meanwhile", [](HXBRButton& b) { b.setDisabled(true); }, kInside},
      {"platform-disabled meanwhile", [](HXBRButton& b) { b.setEnabled(false); }, kInside},
      {"never hovered", [](HXBRButton&) {}, kInside},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto b = makeButton<HXBRButton>();
    QSignalSpy clicked(b.get(), &HXDrawnButton::clicked);
    if (std::string(c.name) != "never hovered") pointerEnter(b.get());
    pressAt(b.get(), kInside);
    c.between(*b);
    releaseAt(b.get(), c.releaseAt);
    drainEvents();
    EXPECT_EQ(clicked.count(), 0);
  }
}

TEST(HXBRButtonTest, DisabledRowActsByNoPath) {
  auto b = makeButton<HXBRButton>();
  QSignalSpy clicked(b.get(), &HXDrawnButton::clicked);
  b->setDisabled(true);
  pointerEnter(b.get());
  clickAt(b.get(), kInside);
  accessibilityPress(b.get());
  keyClick(b.get(), Qt::Key_Space);
  drainEvents();
  EXPECT_EQ(clicked.count(), 0);

  b->setDisabled(false);
  EXPECT_TRUE(accessibilityPress(b.get()));
  EXPECT_TRUE(waitUntil([&] { return clicked.count() == 1; }));
}

TEST(HXBRButtonTest, HidingResetsTheFill) {
  QWidget window;
  HXBRButton row(&window);
  row.resize(120, 36);
  row.setBackgroundColor(kRest);
  window.show();
  pointerEnter(&row);
  EXPECT_EQ(row.effectBackgroundColor(), kBrHover);
  row.hide();  // the menu closes with the pointer on the row
  EXPECT_EQ(row.effectBackgroundColor(), kRest);
}

TEST(HXContentButtonTest, RoundsOneSideOnlyLeftFirst) {
  struct Row {
    bool lb, lt, rb, rt;
    bool bl, tl, br, tr;  // which corners come out rounded
  };
  const Row rows[] = {
      {false, true, false, false, false, false, false, false},  // a top flag alone: none
      {true, false, true, false, true, false, false, false},    // left wins
      {true, true, false, false, true, true, false, false},
      {false, false, true, false, false, false, true, false},
      {false, false, true, true, false, false, true, true},
      {true, true, true, true, true, true, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.lb << row.lt << row.rb << row.rt);
    QWidget host;
    host.resize(120, 40);
    hp::setViewBackgroundColor(&host, Qt::black);
    HXContentButton button(&host);
    button.setGeometry(0, 0, 120, 40);
    button.setBackgroundColor(Qt::white);
    button.setIsRoundedCornerLeftBottom(row.lb);
    button.setIsRoundedCornerLeftTop(row.lt);
    button.setIsRoundedCornerRightBottom(row.rb);
    button.setIsRoundedCornerRightTop(row.rt);
    hp::setViewAlpha(&button, 1.0);
    const QImage image = render(host);
    auto cornerRounded = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::black); };
    EXPECT_EQ(cornerRounded(0, 39), row.bl);
    EXPECT_EQ(cornerRounded(0, 0), row.tl);
    EXPECT_EQ(cornerRounded(119, 39), row.br);
    EXPECT_EQ(cornerRounded(119, 0), row.tr);
  }
}

TEST(HXContentButtonTest, SignIsCutOutOfTheFill) {
  QWidget host;
  host.resize(120, 40);
  const QColor behind(0, 128, 0);
  hp::setViewBackgroundColor(&host, behind);
  HXContentButton button(&host);
  button.setGeometry(0, 0, 120, 40);
  button.setBackgroundColor(QColor(255, 0, 0));
  hp::setViewAlpha(&button, 1.0);
  QPixmap sign(12, 12);
  sign.fill(Qt::transparent);
  {
    QPainter p(&sign);
    p.fillRect(2, 2, 8, 8, Qt::white);
  }
  button.setSignImg(sign);
  const QImage image = render(host);
  // With no text, the sign sits at x = (120 - 12) / 2 = 54, its bottom 10 above the bottom edge.
  EXPECT_EQ(image.pixelColor(54 + 6, 40 - 10 - 6), behind);             // inside the sign: a hole
  EXPECT_EQ(image.pixelColor(54 + 1, 40 - 10 - 6), QColor(255, 0, 0));  // sign's clear margin
  EXPECT_EQ(image.pixelColor(10, 20), QColor(255, 0, 0));
}

TEST(HXContentButtonTest, RestsTranslucentAndForwardsEveryEntry) {
  hp::VirtualClock clock;
  hp::RunLoop::main().setClock(&clock);
  {
    auto b = makeButton<HXContentButton>();
    QSignalSpy entered(b.get(), &HXContentButton::mouseEntered);
    EXPECT_DOUBLE_EQ(hp::viewAlpha(b.get()), 0.8);
    pointerEnter(b.get());
    EXPECT_EQ(entered.count(), 0);  // on a later turn
    EXPECT_EQ(b->effectBackgroundColor(), kContentHover);
    EXPECT_DOUBLE_EQ(hp::viewAlpha(b.get()), 1.0);
    clock.advance(std::chrono::seconds(1));
    drainEvents();
    EXPECT_EQ(entered.count(), 1);
    EXPECT_DOUBLE_EQ(hp::ViewLayer::of(b.get())->presentedAlpha(), 1.0);
    clickAt(b.get(), kInside);
    EXPECT_DOUBLE_EQ(hp::viewAlpha(b.get()), 0.8);  // back to rest after a click
    EXPECT_EQ(b->effectBackgroundColor(), kRest);
  }
  hp::RunLoop::main().setClock(nullptr);
}
