// The main window over a headless engine: its size, its caption and closing on a failed start.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>

#include "engine/shell/Loop.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "engine/shell/qt/TForm1.h"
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
  form.FormCreate(t.dir.path(), {});
  EXPECT_EQ(form.PB()->size(), QSize(800, 600));
  EXPECT_EQ(t.e.loop.QuitWithoutAsking, 1);
  form.show();
  EXPECT_TRUE(PumpUntil([&] { return !form.isVisible(); }));
  EXPECT_EQ(t.dialogs.shown.size(), 2u);  // the two start-up errors, no quit question
}

TEST(MainWindow, CancelKeepsTheWindowOpen) {
  test::TestEngine t;
  QtEventPump pump;
  TForm1 form(t.e, pump);
  form.show();
  t.dialogs.answers.push_back(DialogResult::Cancel);
  EXPECT_FALSE(form.close());
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(t.e.loop.InterpreterEnabled, 1);
  t.dialogs.answers.push_back(DialogResult::Ok);
  EXPECT_TRUE(form.close());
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

}  // namespace
}  // namespace qrl
