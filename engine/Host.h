#pragma once
// Everything the engine asks of the window it runs in: showing the picture, the window's
// state, the menus, the modal dialogs and the player videos play on. The base class does
// nothing, so an engine without a window (tests, tools) always has a host to ask.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/WindowBounds.h"
#include "platform/PaintSurface.h"

namespace qrl {

class Clock;
class MediaPlayer;
class SoundDevice;
struct MenuState;

struct PicturePoint {
  int x = 0, y = 0;
};

// Present (from Presenter) shows the changed area of the paint box's picture.
class Host : public Presenter {
 public:
  // Asks the window to close once the event loop runs (the close query still decides).
  virtual void RequestClose() {}
  virtual void SetCaption(std::string_view /*cp932*/) {}
  virtual void MoveTo(int /*left*/, int /*top*/) {}
  virtual int ScreenWidth() const { return 1920; }
  virtual int ScreenHeight() const { return 1080; }
  // The size the window takes on the screen, frame and menu bar included; a stored place is
  // kept on the screen by it.
  virtual WindowSize OuterSize() const { return {808, 604}; }

  // The menus and the tool bar show the engine's enable and visible states.
  virtual void ShowMenuState(const MenuState& /*state*/) {}
  // Pop-up menus at a point of the 800x600 picture: the right-click menu and the exit menu.
  virtual void PopupContextMenu(int /*x*/, int /*y*/) {}
  virtual void PopupExitMenu(int /*x*/, int /*y*/) {}
  // Closes whichever pop-up menu is open (the player's Esc).
  virtual void ClosePopupMenus() {}
  // Puts the pointer over a point of the picture where the platform lets a program do so.
  virtual void MoveCursorTo(int /*x*/, int /*y*/) {}
  // The pointer's look over the picture: 0 the default, else a click map's cursor number.
  virtual void SetMouseCursor(int /*cursor*/) {}

  // Full screen: the window's bounds, its frame, and the full-screen window state (no display
  // mode change; the picture is scaled). SetFullScreen returns whether the window now shows so.
  virtual WindowBounds Bounds() const { return {}; }
  virtual void SetBounds(const WindowBounds& /*bounds*/) {}
  virtual void SetFrameless(bool /*frameless*/) {}
  virtual bool SetFullScreen(bool on) { return on; }
  // The control under the pointer, as an identity only (0: the paint box or none).
  virtual intptr_t ControlUnderPointer() const { return 0; }
  // Where the pointer is now, in the picture's pixels (outside it when off the picture); none
  // when the window cannot tell.
  virtual std::optional<PicturePoint> PointerOnPicture() const { return std::nullopt; }

  // The modal dialogs; each returns when the player has closed it.
  // The save/load list: mode 1 saves, 0 loads.
  virtual void ShowSlotDialog(int /*mode*/) {}
  virtual void ShowNameDialog() {}
  virtual void ShowSettingsDialog() {}
  // The recollection slot-name dialog: returns the name the player gave (cp932), or the name
  // it was given when the player cancelled.
  virtual std::string EditSlotName(std::string_view cp932) { return std::string(cp932); }

  // The player a video plays on; by default the engine's own decoder.
  virtual std::unique_ptr<MediaPlayer> MakeMediaPlayer(Clock& clock, SoundDevice& sound);
};

}  // namespace qrl
