// The picture scaled into a full-screen window, and mouse positions mapped back to it.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include "engine/resources/UserSettings.h"
#include "engine/run/RunState.h"
#include "engine/script/ScriptRuntime.h"
#include "engine/shell/Loop.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "engine/shell/qt/TForm1.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

QPoint PressAt(Canvas& canvas, QPoint widgetPos) {
  QPoint got(-1000, -1000);
  canvas.onMousePress = [&](Qt::MouseButton, QPoint p) { got = p; };
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(widgetPos), QPointF(widgetPos),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&canvas, &press);
  return got;
}

TEST(FullScreenMapping, TwoWindowSizes) {
  Bitmap picture(800, 600);
  Canvas canvas(picture, nullptr);
  struct Case {
    QSize size;
    QRect picture;
    QPoint widget, expected;
  } cases[] = {
      // 4:3 twice as large: no bars.
      {{1600, 1200}, {0, 0, 1600, 1200}, {1599, 1199}, {799, 599}},
      {{1600, 1200}, {0, 0, 1600, 1200}, {801, 3}, {400, 1}},
      // 16:9: bars left and right, scale 1.8.
      {{1920, 1080}, {240, 0, 1440, 1080}, {240, 0}, {0, 0}},
      {{1920, 1080}, {240, 0, 1440, 1080}, {960, 540}, {400, 300}},
      {{1920, 1080}, {240, 0, 1440, 1080}, {1679, 1079}, {799, 599}},
      {{1920, 1080}, {240, 0, 1440, 1080}, {239, 10}, {-1, 5}},  // in the bar
  };
  for (const Case& c : cases) {
    canvas.resize(c.size);
    EXPECT_EQ(canvas.pictureRect(), c.picture);
    EXPECT_EQ(PressAt(canvas, c.widget), c.expected) << c.widget.x() << "," << c.widget.y();
    // And back: a picture point lands on a widget pixel that maps to it again.
    EXPECT_EQ(canvas.toPicture(canvas.fromPicture(c.expected)), c.expected);
  }
}

TEST(FullScreenMapping, WindowKeysAndMenusReachTheEngine) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  form.PB()->setFocus();
  t.e.loop.PBMouseMove(30, 40);
  // Tab is the right-click action, not focus traversal.
  QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
  QCoreApplication::sendEvent(form.PB(), &tab);
  EXPECT_EQ(t.e.loop.PopupPending, 1);
  EXPECT_TRUE(form.PopupMenu3()->isVisible() || QApplication::activePopupWidget() != nullptr);
  form.ClosePopupMenus();
  // An item of the pop-up menu.
  form.action(MenuItem::N9)->trigger();
  EXPECT_EQ(t.e.loop.PopupPending, 0);
  // Character keys: "c" opens the settings.
  QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, "c");
  QCoreApplication::sendEvent(form.PB(), &c);
  EXPECT_STREQ(t.e.loop.InputHandledBy, "settings");
  // The menus follow the engine's state.
  t.e.script.SavePermission() = 1;
  t.e.script.WindowActionsAllowed() = 1;
  t.e.run.UpdateMenuState();
  EXPECT_FALSE(form.action(MenuItem::SpeedButton3)->isEnabled());
  EXPECT_TRUE(form.action(MenuItem::SpeedButton4)->isEnabled());
}

}  // namespace
}  // namespace qrl

namespace qrl {
namespace {

TEST(FullScreenMapping, TheCanvasFillsTheFullScreenWindow) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  QCoreApplication::processEvents();
  // A window keeps its size: the player cannot stretch it around the picture.
  auto expectFixedWindow = [&form] {
    EXPECT_EQ(form.minimumSize(), form.maximumSize());
    EXPECT_EQ(form.PB()->size(), QSize(800, 600));
    form.resize(1000, 900);
    QCoreApplication::processEvents();
    EXPECT_EQ(form.PB()->size(), QSize(800, 600));
    EXPECT_EQ(form.size(), form.minimumSize());
  };
  expectFixedWindow();
  t.e.settings.FullScreenSetting = 1;
  t.e.run.EnterFullScreen();
  QCoreApplication::processEvents();
  EXPECT_EQ(t.e.settings.FullScreenActive, 1);
  EXPECT_EQ(form.PB()->size(), form.size());
  t.e.run.LeaveFullScreen();
  QCoreApplication::processEvents();
  expectFixedWindow();
}

}  // namespace
}  // namespace qrl
