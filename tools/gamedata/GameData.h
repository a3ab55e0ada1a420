#pragma once
// Writing game data in the engine's formats: archives, pictures and scripts. Used by qrltool,
// the demo build and the tests. Failures throw gamedata::Error with a message for the author.
#include <stdexcept>
#include <string>

namespace qrl::gamedata {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace qrl::gamedata
