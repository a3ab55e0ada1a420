#pragma once
// The mode words the loop, input and every screen lean on. The values are the ones saves and
// the rest of the engine have always used; values not named here are never set.
#include <cstdint>

namespace qrl {

// Why a running effect or wait is asked to stop (the loop's AbortRequest).
enum AbortReason : int32_t {
  NoAbort = 0,
  AbortByClick = 1,  // also a close the player confirmed
  AbortByClose = 2,  // a close asked for while an effect ran: the quit question follows
};

// The mouse buttons the engine tells apart.
enum class MouseButton { Left, Right, Middle };

// Which screen owns input and the idle and tick steps.
enum class ScreenMode : int32_t {
  Story = 0,         // script play
  WindowErased = 1,  // the scene alone is shown
  Roll = 3,          // staff roll or timed picture sequence
  Map = 4,
  Gallery = 6,
  PictureScroll = 7,
  Recollection = 8,
  PageRewind = 9,
  StatusScreen = 10,
};

// The open selection.
enum class SelectMode : int32_t {
  None = 0,
  TextChoice = 1,   // window mode
  NovelChoice = 2,  // novel mode
  ClickMap = 4,
  SceneTree = 6,
};

// The open in-screen yes/no prompt.
enum class PromptKind : int32_t {
  None = 0,
  QuickLoad = 1,
  ReturnToTitle = 3,
};

// Why the interpreter waits.
enum class WaitKind : int32_t {
  None = 0,
  PageEnd = 1,           // the next click starts a new page
  ClickInPage = 2,       // the same page goes on after the click
  PageEndKeepVoice = 4,  // page end whose click does not stop the voice
  PageEndNoCursor = 5,   // page end without click-wait cursor
};

// The waits a click resolves by starting a new page.
[[nodiscard]] constexpr bool EndsPage(WaitKind kind) {
  return kind == WaitKind::PageEnd || kind == WaitKind::PageEndKeepVoice ||
         kind == WaitKind::PageEndNoCursor;
}

}  // namespace qrl
