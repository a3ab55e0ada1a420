#pragma once
// The SDL2 library, for the sound output and BMP files. It is opened when the program first
// asks for one of them, not linked: linking it would load some forty libraries (the sound
// servers', codecs', Wayland's) before the first frame, and the sound output opens on a thread
// of its own beside the window's start.
#include <SDL2/SDL.h>

#include <memory>

namespace qrl::sdl {

// Every SDL function the program calls.
struct Api {
  decltype(&::SDL_SetHint) SDL_SetHint;
  decltype(&::SDL_Init) SDL_Init;
  decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem;
  decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice;
  decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice;
  decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice;
  decltype(&::SDL_RWFromConstMem) SDL_RWFromConstMem;
  decltype(&::SDL_LoadBMP_RW) SDL_LoadBMP_RW;
  decltype(&::SDL_ConvertSurfaceFormat) SDL_ConvertSurfaceFormat;
  decltype(&::SDL_LockSurface) SDL_LockSurface;
  decltype(&::SDL_UnlockSurface) SDL_UnlockSurface;
  decltype(&::SDL_FreeSurface) SDL_FreeSurface;
};

// SDL2, loaded on the first call (from any thread) and kept open until the program ends. Null
// when it cannot be loaded or lacks a function: then there is no sound and no BMP picture.
const Api* SharedLibrary();

}  // namespace qrl::sdl
