#include "engine/shell/qt/TForm1.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <exception>

#include "devtools/DevTools.h"
#include "devtools/qt/DeveloperControls.h"
#include "engine/Engine.h"
#include "engine/run/RunState.h"
#include "engine/shell/Loop.h"
#include "engine/shell/qt/Canvas.h"
#include "engine/shell/qt/QtEventPump.h"
#include "platform/TextCodec.h"
#include "platform/qt/DialogPlacement.h"
#include "stage/sound/Sound.h"

namespace qrl {

TForm1::TForm1(Engine& engine, QtEventPump& pump) : engine_(engine), pump_(pump) {
  canvas_ = new Canvas(engine.PB.picture(), this);  // owned by the window
  canvas_->setFixedSize(800, 600);
  canvas_->setFocusPolicy(Qt::StrongFocus);
  setCentralWidget(canvas_);
  CreateMenus();
  CreateToolbar();
  KeepWindowSize(true);
  ShowMenuState(engine.run.Menus);
  ConnectInput();
  engine.AttachHost(*this);
  pump_.showPresented = [this] { canvas_->showPresented(); };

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
  pump_.showPresented = nullptr;
  qApp->removeEventFilter(this);
  engine_.DetachHost(*this);
}

void TForm1::Present(const Bitmap& picture, const Rect& area) {
  canvas_->present(picture, area);
}

// The native window may be new (first show, changed frame flags); its expose events tell
// when its pixels were lost.
void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (QWindow* w = windowHandle()) w->installEventFilter(this);
}

void TForm1::ShowDeveloperControls(DeveloperControls& controls) {
  developerControls_ = &controls;
  const QSize game = sizeHint();
  controls.HoldPaintBox(takeCentralWidget());
  setCentralWidget(&controls);
  controls.show();  // a new parent hides a widget until it is shown again
  setAcceptDrops(true);
  adjustSize();
  developerGrowth_ = size() - game;
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

// Only the first of several dropped files counts.
void TForm1::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty()) return;
  event->acceptProposedAction();
  WMDropFiles(urls.front().toLocalFile());
}

void TForm1::WMDropFiles(const QString& path) {
  guarded([&] { (void)engine_.dev.DropFile(path.toStdString()); });
}

void TForm1::FormCreate(const std::vector<std::string>& args) {
  guarded([&] { engine_.loop.FormCreate(args); });
  adjustSize();
  // Grown by the developer controls, the window keeps its centre where the game placed it and
  // stays whole on the screen.
  if (developerControls_)
    PlaceForm(*this, pos() - QPoint(developerGrowth_.width() / 2, developerGrowth_.height() / 2));
  idle_.start(0);
  Timer1.start();
}

// Every call into the engine may end a quiet wait, so each wakes the pass.
void TForm1::guarded(const std::function<void()>& step) {
  WakeQuietPass();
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
  // At a quiet wait the pass sleeps through to the next tick or input (both wake it), rather
  // than waking every 20 ms to find nothing to do.
  quietPass_ = engine_.loop.QuietWait();
  idle_.start(quietPass_ ? Loop::kTickMs : std::max(next, 0));
}

void TForm1::WakeQuietPass() {
  if (!quietPass_) return;
  quietPass_ = false;
  idle_.start(0);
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

WindowSize TForm1::OuterSize() const {
  const QSize size = qrl::OuterSize(*this);
  return {size.width(), size.height()};
}

int TForm1::ScreenWidth() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().width() : 800;
}

int TForm1::ScreenHeight() const {
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  return s ? s->geometry().height() : 600;
}

// The paint box (or nothing) counts as 0; any other enabled widget by its identity.
intptr_t TForm1::ControlUnderPointer() const {
  QWidget* under = QApplication::widgetAt(QCursor::pos());
  if (!under || under == canvas_ || !under->isEnabled()) return 0;
  return reinterpret_cast<intptr_t>(under);
}

std::optional<PicturePoint> TForm1::PointerOnPicture() const {
  const QPoint p = canvas_->toPicture(canvas_->mapFromGlobal(QCursor::pos()));
  return PicturePoint{p.x(), p.y()};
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

// Our own switches resize the window too, and so does the window manager catching up with
// them; only a window the desktop took out of full screen goes back to being a window.
void TForm1::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  FollowFullScreen();
}

void TForm1::FollowFullScreen() {
  if (fullScreenWatch_.LeftFullScreen(isFullScreen())) guarded([&] { engine_.loop.FormResize(); });
}

}  // namespace qrl

namespace qrl {

// ---- Menus and the tool bar ----

QAction* TForm1::AddItem(QMenu* menu, MenuItem item, const char* caption) {
  QAction* a = menu ? menu->addAction(QString::fromUtf8(caption))
                    : new QAction(QString::fromUtf8(caption), this);
  actions_[MenuState::Index(item)] = a;
  connect(a, &QAction::triggered, this,
          [this, item] { guarded([&] { engine_.loop.MenuItemClick(item); }); });
  return a;
}

void TForm1::CreateMenus() {
  using M = MenuItem;
  QMenuBar* bar = menuBar();
  QMenu* n12 = bar->addMenu(QString::fromUtf8("終了"));  // N12: the quit menu
  actions_[MenuState::Index(M::N12)] = n12->menuAction();
  AddItem(n12, M::N14, "ゲーム終了");  // closes the window (the quit question first)
  AddItem(n12, M::N15, "タイトルへ");  // asks, then goes back to the title
  AddItem(n12, M::N1, "次シーンへ");   // a recollection: plays its next scene
  AddItem(n12, M::N2, "回想終了");     // ends the recollection or gallery replay
  bar->addAction(AddItem(nullptr, M::N20, "ロード"));    // opens the load dialog
  bar->addAction(AddItem(nullptr, M::N21, "セーブ"));    // opens the save dialog
  QMenu* n22 = bar->addMenu(QString::fromUtf8("制御"));  // N22: the control menu
  actions_[MenuState::Index(M::N22)] = n22->menuAction();
  AddItem(n22, M::N23, "スキップ");                  // starts skipping
  AddItem(n22, M::N24, "バックログ");                // opens the backlog
  AddItem(n22, M::N25, "オート");                    // starts auto mode
  AddItem(n22, M::N27, "ウィンドウ消去");            // hides the message window
  bar->addAction(AddItem(nullptr, M::N26, "設定"));  // stops skip/auto, opens the settings

  popupMenu3_ = new QMenu(this);              // PopupMenu3: the right-click menu over the game
  AddItem(popupMenu3_, M::SM01, "自動送り");  // starts auto mode
  AddItem(popupMenu3_, M::SM02, "スキップ");  // starts skipping
  AddItem(popupMenu3_, M::N4, "ログ");        // opens the backlog
  AddItem(popupMenu3_, M::SM04, "ウィンドウ消去");    // hides the message window
  AddItem(popupMenu3_, M::SM05, "直前の音声を再生");  // plays the last voice again
  popupMenu3_->addSeparator();
  AddItem(popupMenu3_, M::N5, "クイックロード");  // asks, then loads the quick save
  AddItem(popupMenu3_, M::N8, "クイックセーブ");  // saves to the quick slot
  AddItem(popupMenu3_, M::N9, "ロード");          // opens the load dialog
  AddItem(popupMenu3_, M::N10, "セーブ");         // opens the save dialog
  popupMenu3_->addSeparator();
  AddItem(popupMenu3_, M::N13, "設定");  // opens the settings
  popupMenu3_->addSeparator();
  AddItem(popupMenu3_, M::N17, "タイトルへ戻る");  // asks, then goes back to the title
  AddItem(popupMenu3_, M::N18, "終了");            // closes the window (the quit question first)

  popupMenu1_ = new QMenu(this);                  // PopupMenu1: the tool bar's quit menu
  AddItem(popupMenu1_, M::N6, "終了");            // closes the window (the quit question first)
  AddItem(popupMenu1_, M::N7, "タイトルへ戻る");  // asks, then goes back to the title
  AddItem(popupMenu1_, M::N19, "回想終了");       // ends the recollection or gallery replay

  // The pointer may have moved over a menu: what is lit follows it as the menu goes.
  for (QMenu* menu : {n12, n22, popupMenu3_, popupMenu1_})
    connect(menu, &QMenu::aboutToHide, this,
            [this] { guarded([&] { engine_.loop.MenuClosed(); }); });
}

// The tool bar along the top edge in full screen, over the picture.
void TForm1::CreateToolbar() {
  panel1_ = new QWidget(canvas_);
  FitToolbar();
  canvas_->installEventFilter(this);  // to follow its width
  panel1_->setAutoFillBackground(true);
  struct Button {
    MenuItem item;
    const char* caption;
    int x, width;
  };
  const Button buttons[] = {
      {MenuItem::SpeedButton1, "終了", 0, 57},              // opens the quit menu below it
      {MenuItem::SpeedButton4, "ロード", 64, 49},           // opens the load dialog
      {MenuItem::SpeedButton3, "セーブ", 120, 49},          // opens the save dialog
      {MenuItem::SpeedButton2, "設定", 176, 49},            // stops skip/auto, opens the settings
      {MenuItem::SpeedButton5, "Window モード", 256, 89}};  // back to a window, kept as the setting
  for (const Button& b : buttons) {
    auto* button = new QToolButton(panel1_);
    button->setAutoRaise(true);
    button->setDefaultAction(AddItem(nullptr, b.item, b.caption));
    button->setGeometry(b.x, 0, b.width, 22);
  }
  panel1_->hide();
}

// The bar spans the whole top edge: a full screen wider than the picture shows it letterboxed,
// and a bar of the picture's width would end in mid-screen.
void TForm1::FitToolbar() {
  panel1_->setGeometry(-1, 0, std::max(801, canvas_->width() + 1), 21);
}

void TForm1::ShowMenuState(const MenuState& state) {
  for (size_t i = 0; i < kMenuItemCount; ++i) {
    if (!actions_[i]) continue;
    actions_[i]->setEnabled(state.enabled[i]);
    actions_[i]->setVisible(state.visible[i]);
  }
  menuBar()->setVisible(state.IsVisible(MenuItem::N12));
  if (panel1_->isVisible() != state.toolbarVisible) {
    panel1_->setVisible(state.toolbarVisible);
    if (state.toolbarVisible) panel1_->raise();
  }
}

void TForm1::PopupContextMenu(int x, int y) {
  popupMenu3_->popup(canvas_->mapToGlobal(canvas_->fromPicture({x, y})));
}

void TForm1::PopupExitMenu(int x, int y) {
  popupMenu1_->popup(canvas_->mapToGlobal(canvas_->fromPicture({x, y})));
}

// What the player's Esc does to an open pop-up menu.
void TForm1::ClosePopupMenus() {
  popupMenu3_->close();
  popupMenu1_->close();
}

// Works where the platform lets a program move the pointer (X11); elsewhere the engine has
// already lit the option itself.
void TForm1::MoveCursorTo(int x, int y) {
  QCursor::setPos(canvas_->mapToGlobal(canvas_->fromPicture({x, y})));
}

// The game's own cursor pictures are not part of its data here: every click-map cursor shows
// as the pointing hand.
void TForm1::SetMouseCursor(int cursor) {
  if (cursor == 0) {
    canvas_->unsetCursor();
  } else {
    canvas_->setCursor(Qt::PointingHandCursor);
  }
}

void TForm1::FollowActiveForm(FormGetter saveLoad, FormGetter settings) {
  connect(qApp, &QGuiApplication::focusWindowChanged, this,
          [this, saveLoad = std::move(saveLoad), settings = std::move(settings)](QWindow* focus) {
            auto is = [focus](const QWidget* form) {
              return form && form->windowHandle() == focus;
            };
            ActiveForm active = ActiveForm::Other;
            if (!focus) {
              active = ActiveForm::None;
            } else if (is(this)) {
              active = ActiveForm::Main;
            } else if (is(saveLoad())) {
              active = ActiveForm::SaveLoad;
            } else if (is(settings())) {
              active = ActiveForm::Settings;
            }
            engine_.sound.activeForm = active;
          });
}

// The bounds are the inside of the window, which the frame does not move: a window coming back
// from full screen gets its frame again only after it is placed, so a frame position given then
// would be taken for the inside's and the window would creep by its frame at each round trip.
WindowBounds TForm1::Bounds() const {
  const QRect inside = geometry();
  return {inside.width(), inside.height(), inside.x(), inside.y()};
}

void TForm1::SetBounds(const WindowBounds& b) {
  if (b.width <= 0 || b.height <= 0) return;
  setGeometry(b.left, b.top, b.width, b.height);
}

// A shown window changes its frame in place: hiding it and showing it again (what a change
// of the widget's flags does) races the window manager, which can take the unmap it handles
// late for the player's and leave the window withdrawn.
void TForm1::SetFrameless(bool frameless) {
  if (windowFlags().testFlag(Qt::FramelessWindowHint) == frameless) return;
  Qt::WindowFlags flags = windowFlags();
  flags.setFlag(Qt::FramelessWindowHint, frameless);
  QWindow* native = windowHandle();
  if (!native || !isVisible()) {
    setWindowFlags(flags);
    return;
  }
  overrideWindowFlags(flags);
  native->setFlags(flags);
}

// The window was placed on the screen before the window manager gave it its frame: once the
// frame is known, the whole window is kept on the screen (a stored place near an edge).
void TForm1::KeepFrameOnScreen() {
  if (isFullScreen() || windowFlags().testFlag(Qt::FramelessWindowHint) || !screen()) return;
  const QRect frame = frameGeometry();
  if (!screen()->availableGeometry().contains(frame)) PlaceForm(*this, frame.topLeft());
}

// The picture scales with the window in full screen; in a window it is 800x600.
bool TForm1::SetFullScreen(bool on) {
  fullScreenWatch_.Requested(on);
  if (on) {
    KeepWindowSize(false);
    canvas_->setMinimumSize(1, 1);
    canvas_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    canvas_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Without a window manager nobody resizes a full-screen window, so the window first
    // takes the screen's size itself (a later resize would end the full-screen state).
    if (const QScreen* s = screen()) setGeometry(s->geometry());
    showFullScreen();
    return isFullScreen();
  }
  if (isFullScreen()) showNormal();
  canvas_->setFixedSize(800, 600);
  KeepWindowSize(true);
  return true;
}

// A window has a fixed border: it is as large as the picture, its menus and tool bar, and the
// player cannot resize it (full screen alone scales the picture).
void TForm1::KeepWindowSize(bool fixed) {
  layout()->setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
  if (!fixed) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
}

// ---- Input ----

void TForm1::ConnectInput() {
  Loop& loop = engine_.loop;
  canvas_->onMouseMove = [this, &loop](QPoint p) {
    guarded([&] { loop.PBMouseMove(p.x(), p.y()); });
  };
  const auto button = [](Qt::MouseButton b, Loop::MouseButton& out) {
    switch (b) {
      case Qt::LeftButton:
        out = Loop::MouseButton::Left;
        return true;
      case Qt::RightButton:
        out = Loop::MouseButton::Right;
        return true;
      case Qt::MiddleButton:
        out = Loop::MouseButton::Middle;
        return true;
      default:
        return false;
    }
  };
  canvas_->onMousePress = [this, &loop, button](Qt::MouseButton b, QPoint p) {
    Loop::MouseButton which{};
    if (button(b, which)) guarded([&] { loop.PBMouseDown(which, p.x(), p.y()); });
  };
  canvas_->onMouseRelease = [this, &loop, button](Qt::MouseButton b, QPoint p) {
    Loop::MouseButton which{};
    if (button(b, which)) guarded([&] { loop.PBMouseUp(which, p.x(), p.y()); });
  };
  canvas_->onWheel = [this, &loop](int delta) { guarded([&] { loop.FormMouseWheel(delta); }); };
  qApp->installEventFilter(this);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize && watched == canvas_) FitToolbar();
  // The window system's word on the window's state. The desktop may end full screen without
  // a resize (when the window had the screen's size before).
  if (event->type() == QEvent::WindowStateChange && watched == windowHandle()) {
    fullScreenWatch_.Reported(windowHandle()->windowStates().testFlag(Qt::WindowFullScreen));
    QTimer::singleShot(0, this, [this] { FollowFullScreen(); });
  }
  // Paint events paint the picture as last presented; only a window that comes back after
  // it was not shown (mapped, restored) has the engine present its screen again.
  if (event->type() == QEvent::Expose && watched == windowHandle()) {
    const bool exposed = windowHandle()->isExposed();
    if (exposed && !exposed_)
      QTimer::singleShot(0, this, [this] { guarded([this] { PBPaint(); }); });
    if (exposed && !framePlaced_) {
      framePlaced_ = true;
      QTimer::singleShot(0, this, [this] { KeepFrameOnScreen(); });
    }
    exposed_ = exposed;
  }
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Keys of pop-up menus and dialogs stay theirs, and so do the keys typed into a developer
    // control, also those it ignores and passes on to the window (Shift, Ctrl).
    if (widget && widget->window() == this && !DeveloperControlHasFocus() &&
        !QApplication::activePopupWidget() && !QApplication::activeModalWidget())
      return KeyEvent(event);
  }
  return QMainWindow::eventFilter(watched, event);
}

namespace {

Loop::Key EngineKey(int key) {
  switch (key) {
    case Qt::Key_Tab:
      return Loop::Key::Tab;
    case Qt::Key_Shift:
      return Loop::Key::Shift;
    case Qt::Key_Control:
      return Loop::Key::Ctrl;
    case Qt::Key_Left:
      return Loop::Key::Left;
    case Qt::Key_Right:
      return Loop::Key::Right;
    case Qt::Key_Up:
      return Loop::Key::Up;
    case Qt::Key_Down:
      return Loop::Key::Down;
    default:
      return Loop::Key::Other;
  }
}

// The character a key press delivers, or 0.
char EngineChar(const QKeyEvent& event) {
  switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Loop::kEnterChar;
    case Qt::Key_Backspace:
      return Loop::kBackspaceChar;
    case Qt::Key_Escape:
      return Loop::kEscChar;
    case Qt::Key_Space:
      return ' ';
    default:
      break;
  }
  const QString text = event.text();
  if (text.size() == 1 && text[0].unicode() > 32 && text[0].unicode() < 127)
    return static_cast<char>(text[0].unicode());
  return 0;
}

}  // namespace

bool TForm1::DeveloperControlHasFocus() const {
  const QWidget* focus = focusWidget();
  return developerControls_ && focus && focus != canvas_ && developerControls_->isAncestorOf(focus);
}

bool TForm1::KeyEvent(QEvent* event) {
  auto* key = static_cast<QKeyEvent*>(event);
  const Qt::KeyboardModifiers mods = key->modifiers();
  Loop& loop = engine_.loop;
  if (event->type() == QEvent::KeyRelease) {
    // A held key repeats its press only; it is released once.
    if (!key->isAutoRepeat()) guarded([&] { loop.FormKeyUp(EngineKey(key->key())); });
    return true;
  }
  const Loop::Modifiers shift{mods.testFlag(Qt::ShiftModifier), mods.testFlag(Qt::ControlModifier),
                              mods.testFlag(Qt::AltModifier)};
  guarded([&] { loop.FormKeyDown(EngineKey(key->key()), shift); });
  if (shift.ctrl || shift.alt) return true;  // no characters with Ctrl or Alt
  if (const char c = EngineChar(*key)) guarded([&] { loop.FormKeyPress(c); });
  return true;
}

}  // namespace qrl
