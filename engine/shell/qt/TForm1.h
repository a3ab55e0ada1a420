#pragma once
// The main window: the paint box, the idle driver, the 55 ms timer and the close question.
// Everything it does is forwarded to the engine.
#include <QMainWindow>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "engine/shell/WindowHost.h"

namespace qrl {

class Canvas;
class Engine;
class QtEventPump;

class TForm1 final : public QMainWindow, public WindowHost {
  Q_OBJECT
 public:
  TForm1(Engine& engine, QtEventPump& pump);
  ~TForm1() override;

  void FormCreate(const std::string& startFolder, const std::vector<std::string>& args);
  Canvas* PB() const { return canvas_; }

  // WindowHost
  void RequestClose() override;
  void SetCaption(std::string_view cp932) override;
  void MoveTo(int left, int top) override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void AppIdle();
  void Timer1Timer();
  void PBPaint();
  // Runs one entry point; an error is shown and the loop goes on.
  void guarded(const std::function<void()>& step);

  Engine& engine_;
  QtEventPump& pump_;
  Canvas* canvas_ = nullptr;
  QTimer idle_;
  QTimer Timer1;
  bool inPass_ = false;
  bool closeRequested_ = false;
};

}  // namespace qrl
