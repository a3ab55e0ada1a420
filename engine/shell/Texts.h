#pragma once
// The fixed texts of the engine, as CP932 bytes (readable form in the comment).
#include <string_view>

namespace qrl::texts {

// ゲームを終了しますか？
inline constexpr std::string_view kQuitQuestion =
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";
// ゲームデータを読み込めません。
inline constexpr std::string_view kGameDataMissing =
    "\x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42";
inline constexpr std::string_view kErrorCaption = "Error!";

}  // namespace qrl::texts
