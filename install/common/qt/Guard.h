#pragma once
// Runs a window handler so that no exception crosses Qt's event loop.
#include <exception>
#include <functional>
#include <string>

namespace qrl {

// `onError` receives the message of an exception that escaped `handler`.
inline void Guarded(const std::function<void()>& handler,
                    const std::function<void(const std::string&)>& onError) {
  try {
    handler();
  } catch (const std::exception& e) {
    onError(e.what());
  } catch (...) {
    onError("unknown error");
  }
}

}  // namespace qrl
