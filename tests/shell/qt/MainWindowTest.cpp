// The main window over a headless engine: its size, its caption and closing on a failed start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QMenu>
#include <QPaintEvent>

#include "engine/run/RunState.h"
#include "engine/shell/Loop.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "engine/shell/qt/TForm1.h"
#include "stage/Stage.h"
#include "stage/sound/Sound.h"
#include "tests/support/TestPlatform.h"

namespace qrl {
namespace {

// Delivers events until `done` holds or a generous bound passes.
template <typename Done>
bool PumpUntil(Done done) {
  QElapsedTimer timer;
  timer.start();
  while (!done() && timer.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

TEST(MainWindow, ShowsThePaintBoxAndClosesWhenTheGameDataIsMissing) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.FormCreate({});
  EXPECT_EQ(form.PB()->size(), QSize(800, 600));
  EXPECT_TRUE(t.e.run.QuitWithoutAsking());
  form.show();
  EXPECT_TRUE(PumpUntil([&] { return !form.isVisible(); }));
  EXPECT_EQ(t.dialogs.shown.size(), 2u);  // the two start-up errors, no quit question
}

// Voices, effects and music play only while the game's own windows are active.
TEST(MainWindow, SoundFollowsTheActiveForm) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  QWidget saveLoad, settings, developerForm;
  bool settingsMade = false;  // dialogs are made when first opened; until then none is active
  form.FollowActiveForm([&] { return &saveLoad; },
                        [&]() -> const QWidget* { return settingsMade ? &settings : nullptr; });
  struct Case {
    QWidget* window;
    bool settingsMade;
    ActiveForm want;
  };
  const Case cases[] = {{&developerForm, false, ActiveForm::Other},
                        {&form, false, ActiveForm::Main},
                        {&saveLoad, false, ActiveForm::SaveLoad},
                        {&settings, false, ActiveForm::Other},
                        {&form, true, ActiveForm::Main},
                        {&settings, true, ActiveForm::Settings},
                        {&developerForm, true, ActiveForm::Other}};
  for (const Case& c : cases) {
    settingsMade = c.settingsMade;
    c.window->show();
    c.window->activateWindow();
    EXPECT_TRUE(PumpUntil([&] { return t.e.sound.activeForm == c.want; }))
        << static_cast<int>(c.want);
  }
}

TEST(MainWindow, CancelKeepsTheWindowOpen) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  t.dialogs.answers.push_back(DialogResult::Cancel);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_TRUE(t.e.run.InterpreterEnabled());
  t.dialogs.answers.push_back(DialogResult::Ok);
  EXPECT_TRUE(form.close());
}

// In a full screen wider than the picture the tool bar still spans the top edge.
TEST(MainWindow, TheToolBarSpansTheWholeWidth) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  QWidget* bar = form.Panel1();
  EXPECT_EQ(bar->width(), 801);
  form.show();
  form.SetFullScreen(true);
  form.PB()->resize(1280, 1024);
  EXPECT_GE(bar->width(), 1280);
}

TEST(MainWindow, LetterboxMapsPositionsBackToThePicture) {
  Bitmap picture(800, 600);
  Canvas canvas(picture, nullptr);
  canvas.resize(1600, 1400);  // 2x, with 100-pixel bars above and below
  EXPECT_EQ(canvas.pictureRect(), QRect(0, 100, 1600, 1200));
  EXPECT_EQ(canvas.toPicture(QPoint(800, 700)), QPoint(400, 300));
  canvas.resize(1000, 600);  // 1x, with 100-pixel bars left and right
  EXPECT_EQ(canvas.toPicture(QPoint(100, 0)), QPoint(0, 0));
}

// Counts the canvas's paint events and the areas they painted.
struct PaintCounter : QObject {
  int paints = 0;
  QRegion painted;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++paints;
      painted += static_cast<QPaintEvent*>(event)->region();
    }
    return false;
  }
};

TEST(MainWindow, PresentsBetweenTwoTurnsOfTheLoopMakeOnePaintOfTheirAreas) {
  Bitmap picture(800, 600);
  Canvas canvas(picture, nullptr);
  canvas.show();
  ASSERT_TRUE(PumpUntil([&] { return canvas.isVisible(); }));
  QCoreApplication::processEvents();
  PaintCounter counter;
  canvas.installEventFilter(&counter);
  picture.fillRect({10, 10, 54, 24}, {0, 0, 255});
  canvas.present(picture, {10, 10, 24, 24});
  canvas.present(picture, {40, 10, 24, 24});
  EXPECT_EQ(counter.paints, 0);
  EXPECT_EQ(canvas.shown().pixel(10, 10), 0xFFFF0000u);  // taken at the present
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);
  EXPECT_EQ(counter.painted, QRegion(10, 10, 24, 24) + QRegion(40, 10, 24, 24));

  // A present of pixels already shown paints nothing.
  canvas.present(picture, {10, 10, 24, 24});
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 1);

  // Before a wait the engine has it painted at once, and the loop paints it no more.
  picture.fill({1, 2, 3});
  canvas.present(picture, {0, 0, 800, 600});
  canvas.showPresented();
  EXPECT_EQ(counter.paints, 2);
  QCoreApplication::processEvents();
  EXPECT_EQ(counter.paints, 2);
}

// A repaint the engine did not ask for (the window activated, a style change) paints the
// paint box as it is: a flash in progress is not replaced by the screen picture.
TEST(MainWindow, AnUnaskedRepaintKeepsTheFrameOnShow) {
  test::TestEngine t;
  t.e.stage.ScreenImage = Bitmap(800, 600);
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  // The first expose shows the screen picture once.
  ASSERT_TRUE(PumpUntil([&] { return t.e.PB.presentCount() > 0; }));
  const int presents = t.e.PB.presentCount();
  t.e.PB.picture().fill({255, 255, 255});
  t.e.PB.present();
  form.PB()->update();
  form.PB()->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(t.e.PB.presentCount(), presents + 1);
  EXPECT_EQ(t.e.PB.picture().pixel(400, 300), (Bgr{255, 255, 255}));
  EXPECT_EQ(form.PB()->shown().pixel(400, 300), 0xFFFFFFFFu);
}

// The pointer's moves over a menu are the menu's: as the right-click menu goes, the engine
// learns where the pointer is now, so what is lit and what a click takes follow it.
TEST(MainWindow, AMenuThatGoesTellsTheEngineWhereThePointerIs) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  t.e.loop.PBMouseMove(30, 40);
  form.PopupContextMenu(30, 40);
  ASSERT_TRUE(PumpUntil([&] { return form.PopupMenu3()->isVisible(); }));
  QCursor::setPos(form.PB()->mapToGlobal(form.PB()->fromPicture({200, 150})));
  form.PopupMenu3()->close();
  EXPECT_EQ(t.e.run.LastMouseX, 200);
  EXPECT_EQ(t.e.run.LastMouseY, 150);
}

}  // namespace
}  // namespace qrl
