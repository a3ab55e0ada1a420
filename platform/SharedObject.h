#pragma once
// A shared library opened at run time: the handle closes it, and its functions are looked up
// by name into typed pointers.
#include <dlfcn.h>

#include <memory>

namespace qrl {

struct SharedObjectClose {
  void operator()(void* handle) const { dlclose(handle); }
};
using SharedObjectHandle = std::unique_ptr<void, SharedObjectClose>;

// Looks `name` up in one library; false when it is not there.
template <typename Function>
bool FindFunction(void* library, const char* name, Function& out) {
  out = reinterpret_cast<Function>(dlsym(library, name));
  return out != nullptr;
}

}  // namespace qrl
