#pragma once
// TUserSettings: the player's settings as read from and written to the settings store.
namespace qrl {

struct TUserSettings {};

}  // namespace qrl
