#include "platform/Sdl.h"

#include <dlfcn.h>

namespace qrl::sdl {
namespace {

// The SDL2 library's file name: one name for every 2.x release.
constexpr const char* kLibraryName = "libSDL2-2.0.so.0";

template <typename Function>
bool Find(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

bool FindAll(void* l, Api& a) {
  return Find(l, "SDL_SetHint", a.SDL_SetHint) && Find(l, "SDL_Init", a.SDL_Init) &&
         Find(l, "SDL_QuitSubSystem", a.SDL_QuitSubSystem) &&
         Find(l, "SDL_OpenAudioDevice", a.SDL_OpenAudioDevice) &&
         Find(l, "SDL_PauseAudioDevice", a.SDL_PauseAudioDevice) &&
         Find(l, "SDL_CloseAudioDevice", a.SDL_CloseAudioDevice) &&
         Find(l, "SDL_RWFromConstMem", a.SDL_RWFromConstMem) &&
         Find(l, "SDL_LoadBMP_RW", a.SDL_LoadBMP_RW) &&
         Find(l, "SDL_ConvertSurfaceFormat", a.SDL_ConvertSurfaceFormat) &&
         Find(l, "SDL_LockSurface", a.SDL_LockSurface) &&
         Find(l, "SDL_UnlockSurface", a.SDL_UnlockSurface) &&
         Find(l, "SDL_FreeSurface", a.SDL_FreeSurface);
}

struct Close {
  void operator()(void* handle) const { dlclose(handle); }
};

class Library {
 public:
  // SDL keeps what it allocated in its own variables until the program ends, so its pages stay
  // mapped when the handle closes.
  Library() : handle_(dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE)) {
    found_ = handle_ && FindAll(handle_.get(), api_);
  }
  const Api* api() const { return found_ ? &api_ : nullptr; }

 private:
  std::unique_ptr<void, Close> handle_;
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
