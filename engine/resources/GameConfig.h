#pragma once
// TGameConfig: everything the game definition script "_config" sets.
namespace qrl {

struct TGameConfig {};

}  // namespace qrl
