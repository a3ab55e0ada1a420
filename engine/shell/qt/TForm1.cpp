#include "engine/shell/qt/TForm1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QScreen>
#include <exception>

#include "engine/Engine.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "platform/TextCodec.h"

namespace qrl {

TForm1::TForm1(Engine& engine, QtEventPump& pump) : engine_(engine), pump_(pump) {
  canvas_ = new Canvas(engine.PB.picture(), this);  // owned by the window
  canvas_->setFixedSize(800, 600);
  canvas_->onExpose = [this] { guarded([this] { PBPaint(); }); };
  setCentralWidget(canvas_);
  engine.PB.presenter = [this](const Bitmap&) { canvas_->presentNow(); };
  engine.loop.window = this;

  idle_.setSingleShot(true);
  idle_.setTimerType(Qt::PreciseTimer);
  connect(&idle_, &QTimer::timeout, this, [this] { AppIdle(); });
  Timer1.setTimerType(Qt::PreciseTimer);
  Timer1.setInterval(55);
  connect(&Timer1, &QTimer::timeout, this, [this] { guarded([this] { Timer1Timer(); }); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState state) {
            guarded([&] { engine_.sound.SetApplicationActive(state == Qt::ApplicationActive); });
          });
}

TForm1::~TForm1() {
  engine_.PB.presenter = nullptr;
  engine_.loop.window = nullptr;
}

void TForm1::FormCreate(const std::string& startFolder, const std::vector<std::string>& args) {
  guarded([&] { engine_.loop.FormCreate(startFolder, args); });
  adjustSize();
  idle_.start(0);
  Timer1.start();
}

void TForm1::guarded(const std::function<void()>& step) {
  try {
    step();
  } catch (const std::exception& error) {
    QMessageBox::critical(this, windowTitle(), QString::fromLocal8Bit(error.what()));
  } catch (...) {
    QMessageBox::critical(this, windowTitle(), QString());
  }
}

// The idle pass never runs inside a pump, a pop-up menu or another pass; it is simply
// retried a moment later.
void TForm1::AppIdle() {
  if (inPass_ || pump_.depth() > 0 || QApplication::activePopupWidget()) {
    idle_.start(1);
    return;
  }
  inPass_ = true;
  int next = Loop::kPassFloorMs;
  guarded([&] { next = engine_.loop.AppIdle(); });
  inPass_ = false;
  idle_.start(std::max(next, 0));
}

void TForm1::Timer1Timer() {
  engine_.loop.Timer1Timer();
}

void TForm1::PBPaint() {
  engine_.loop.PBPaint();
}

void TForm1::RequestClose() {
  if (closeRequested_) return;
  closeRequested_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        closeRequested_ = false;
        close();
      },
      Qt::QueuedConnection);
}

void TForm1::SetCaption(std::string_view cp932) {
  const QString title = QString::fromStdString(Cp932ToUtf8(cp932));
  setWindowTitle(title);
  QApplication::setApplicationDisplayName(title);
}

void TForm1::MoveTo(int left, int top) {
  move(left, top);
}

int TForm1::ScreenWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 800;
}

int TForm1::ScreenHeight() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 600;
}

void TForm1::closeEvent(QCloseEvent* event) {
  bool canClose = true;
  guarded([&] { canClose = engine_.loop.FormCloseQuery(); });
  if (!canClose) {
    event->ignore();
    return;
  }
  idle_.stop();
  Timer1.stop();
  guarded([&] { engine_.loop.FormDestroy(); });
  event->accept();
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  guarded([&] { engine_.loop.FormResize(); });
}

}  // namespace qrl
