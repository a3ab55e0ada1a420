#include "platform/Sdl.h"

#include <dlfcn.h>

#include "platform/SharedObject.h"

namespace qrl::sdl {
namespace {

// The SDL2 library's file name: one name for every 2.x release.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

bool FindAll(void* l, Api& a) {
  return FindFunction(l, "SDL_SetHint", a.SDL_SetHint) && FindFunction(l, "SDL_Init", a.SDL_Init) &&
         FindFunction(l, "SDL_QuitSubSystem", a.SDL_QuitSubSystem) &&
         FindFunction(l, "SDL_OpenAudioDevice", a.SDL_OpenAudioDevice) &&
         FindFunction(l, "SDL_PauseAudioDevice", a.SDL_PauseAudioDevice) &&
         FindFunction(l, "SDL_CloseAudioDevice", a.SDL_CloseAudioDevice) &&
         FindFunction(l, "SDL_RWFromConstMem", a.SDL_RWFromConstMem) &&
         FindFunction(l, "SDL_LoadBMP_RW", a.SDL_LoadBMP_RW) &&
         FindFunction(l, "SDL_ConvertSurfaceFormat", a.SDL_ConvertSurfaceFormat) &&
         FindFunction(l, "SDL_LockSurface", a.SDL_LockSurface) &&
         FindFunction(l, "SDL_UnlockSurface", a.SDL_UnlockSurface) &&
         FindFunction(l, "SDL_FreeSurface", a.SDL_FreeSurface);
}

class Library {
 public:
  // SDL keeps what it allocated in its own variables until the program ends, so its pages stay
  // mapped when the handle closes.
  Library() : handle_(dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    found_ = handle_ && FindAll(handle_.get(), api_);
  }
  const Api* api() const { return found_ ? &api_ : nullptr; }

 private:
  SharedObjectHandle handle_;
  Api api_{};
  bool found_ = false;
};

}  // namespace

const Api* SharedLibrary() {
  // Loaded once, then only read; a failed load is not retried.
  static const Library library;
  return library.api();
}

}  // namespace qrl::sdl
