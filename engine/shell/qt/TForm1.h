#pragma once
// The main window: the paint box, the idle driver, the 55 ms timer and the close question.
// Everything it does is forwarded to the engine.
#include <QMainWindow>
#include <QTimer>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/Host.h"
#include "engine/run/MenuState.h"
#include "platform/FullScreenWatch.h"

class QAction;
class QMenu;
class QWidget;

namespace qrl {

class Canvas;
class DeveloperControls;
class Engine;
class QtEventPump;

class TForm1 final : public QMainWindow, public Host {
  Q_OBJECT
 public:
  TForm1(Engine& engine, QtEventPump& pump);
  ~TForm1() override;

  void FormCreate(const std::vector<std::string>& args);
  Canvas* PB() const { return canvas_; }

  // Host
  void Present(const Bitmap& picture, const Rect& area) override;
  void RequestClose() override;
  void SetCaption(std::string_view cp932) override;
  void MoveTo(int left, int top) override;
  int ScreenWidth() const override;
  int ScreenHeight() const override;
  WindowSize OuterSize() const override;
  intptr_t ControlUnderPointer() const override;
  std::optional<PicturePoint> PointerOnPicture() const override;
  void ShowMenuState(const MenuState& state) override;
  void PopupContextMenu(int x, int y) override;
  void PopupExitMenu(int x, int y) override;
  void ClosePopupMenus() override;
  void MoveCursorTo(int x, int y) override;
  void SetMouseCursor(int cursor) override;
  WindowBounds Bounds() const override;
  void SetBounds(const WindowBounds& bounds) override;
  void SetFrameless(bool frameless) override;
  bool SetFullScreen(bool on) override;
  void ShowSlotDialog(int mode) override { slotDialog(mode); }
  void ShowNameDialog() override { nameDialog(); }
  void ShowSettingsDialog() override { settingsDialog(); }
  std::string EditSlotName(std::string_view cp932) override { return slotNameDialog(cp932); }

  // The modal dialog forms, wired by the program once they exist.
  std::function<void(int)> slotDialog = [](int) {};
  std::function<void()> nameDialog = [] {};
  std::function<void()> settingsDialog = [] {};
  std::function<std::string(std::string_view)> slotNameDialog = [](std::string_view name) {
    return std::string(name);
  };

  // The action of a menu item or tool bar button (tests trigger them).
  QAction* action(MenuItem item) const { return actions_[MenuState::Index(item)]; }
  QMenu* PopupMenu3() const { return popupMenu3_; }
  QWidget* Panel1() const { return panel1_; }

  // Developer mode: the controls take the paint box into their top left corner and become
  // the window's content, so the window grows to show them; dropped files are accepted.
  void ShowDeveloperControls(DeveloperControls& controls);
  // Tells the sound which form is active as the activation moves: the main window, the
  // save/load dialog, the settings dialog, another form, or none (another program). The two
  // dialogs are asked for when the activation moves: nullptr while one is not made yet.
  using FormGetter = std::function<const QWidget*()>;
  void FollowActiveForm(FormGetter saveLoad, FormGetter settings);
  // A dropped script source runs the archive script of its name.
  void WMDropFiles(const QString& path);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Key preview: the form sees every key of its widgets first.
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Tab is a key of the game, not focus traversal.
  bool focusNextPrevChild(bool) override { return false; }
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void KeepWindowSize(bool fixed);
  void KeepFrameOnScreen();
  // A window the desktop took out of full screen becomes a window for the engine too.
  void FollowFullScreen();
  void AppIdle();
  void Timer1Timer();
  void PBPaint();
  // Runs one entry point; an error is shown and the loop goes on.
  void guarded(const std::function<void()>& step);
  void WakeQuietPass();
  void CreateMenus();
  void CreateToolbar();
  void FitToolbar();
  QAction* AddItem(QMenu* menu, MenuItem item, const char* caption);
  void ConnectInput();
  [[nodiscard]] bool KeyEvent(QEvent* event);
  [[nodiscard]] bool DeveloperControlHasFocus() const;

  Engine& engine_;
  QtEventPump& pump_;
  Canvas* canvas_ = nullptr;  // PB: shows the picture, scaled, and takes the mouse
  QTimer idle_;               // runs AppIdle, the engine's idle pass, again and again
  QTimer Timer1;              // 55 ms: music streaming, fades, timed waits, animations
  bool inPass_ = false;
  bool quietPass_ = false;    // the next pass sleeps until a tick or input wakes it
  bool exposed_ = false;      // the window system shows the window (its pixels are kept)
  bool framePlaced_ = false;  // kept on the screen once its frame was known
  bool closeRequested_ = false;
  FullScreenWatch fullScreenWatch_;  // whether the desktop took the window out of full screen
  std::array<QAction*, kMenuItemCount> actions_{};
  QMenu* popupMenu3_ = nullptr;  // the right-click menu over the game
  QMenu* popupMenu1_ = nullptr;  // the tool bar's quit menu
  QWidget* panel1_ = nullptr;
  DeveloperControls* developerControls_ =
      nullptr;             // the tool bar along the top edge in full screen
  QSize developerGrowth_;  // what the developer controls added to the window's size
};

}  // namespace qrl
