#pragma once
// The engine's fixed texts, each written once as the CP932 bytes it shows, its readable form in
// the comment above it.
#include <string_view>

namespace qrl::texts {

// ---- Questions ----

// ゲームを終了しますか？
inline constexpr std::string_view kQuitQuestion =
    "\x83\x51\x81\x5B\x83\x80\x82\xF0\x8F\x49\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81\x48";
// クイックロードしますか？
inline constexpr std::string_view kQuickLoadQuestion =
    "\x83\x4E\x83\x43\x83\x62\x83\x4E\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7\x82\xA9\x81"
    "\x48";
// ロードしてよろしいですか？ (the quick buttons' load)
inline constexpr std::string_view kLoadQuestion =
    "\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xC4\x82\xE6\x82\xEB\x82\xB5\x82\xA2\x82\xC5\x82\xB7\x82"
    "\xA9\x81\x48";
// タイトルへ戻りますか？
inline constexpr std::string_view kTitleQuestion =
    "\x83\x5E\x83\x43\x83\x67\x83\x8B\x82\xD6\x96\xDF\x82\xE8\x82\xDC\x82\xB7\x82\xA9\x81\x48";
// はい / いいえ: the answers of the in-game prompt
inline constexpr std::string_view kYes = "\x82\xCD\x82\xA2";
inline constexpr std::string_view kNo = "\x82\xA2\x82\xA2\x82\xA6";

// ---- Captions ----

// 確認
inline constexpr std::string_view kConfirmCaption = "\x8A\x6D\x94\x46";
inline constexpr std::string_view kErrorCaption = "Error!";

// ---- Errors ----

// ゲームデータを読み込めません。
inline constexpr std::string_view kGameDataMissing =
    "\x83\x51\x81\x5B\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82"
    "\xDC\x82\xB9\x82\xF1\x81\x42";
// 読み込めないファイルがあります。: the names of the archives that could not be read follow,
// one a line
inline constexpr std::string_view kArchivesUnreadable =
    "\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xC8\x82\xA2\x83\x74\x83\x40\x83\x43\x83\x8B\x82"
    "\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42";

// スクリプトが大きすぎて読み込めません。: the script's name and its size against the limit
// follow
inline constexpr std::string_view kScriptTooLarge =
    "\x83\x58\x83\x4E\x83\x8A\x83\x76\x83\x67\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82"
    "\xC4\x93\xC7\x82\xDD\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// バイト
inline constexpr std::string_view kBytes = "\x83\x6F\x83\x43\x83\x67";
// 上限
inline constexpr std::string_view kUpperLimit = "\x8F\xE3\x8C\xC0";

// ---- Saving and loading ----

// セーブしました
inline constexpr std::string_view kSaved =
    "\x83\x5A\x81\x5B\x83\x75\x82\xB5\x82\xDC\x82\xB5\x82\xBD";
// ロードします
inline constexpr std::string_view kLoading = "\x83\x8D\x81\x5B\x83\x68\x82\xB5\x82\xDC\x82\xB7";
// セーブできませんでした。
inline constexpr std::string_view kSaveFailed =
    "\x83\x5A\x81\x5B\x83\x75\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81"
    "\x42";
// このセーブデータは読み込めません。
inline constexpr std::string_view kLoadRefused =
    "\x82\xB1\x82\xCC\x83\x5A\x81\x5B\x83\x75\x83\x66\x81\x5B\x83\x5E\x82\xCD\x93\xC7\x82\xDD\x8D"
    "\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x81\x42";
// システムデータを保存できませんでした。
inline constexpr std::string_view kSystemDataWriteFailed =
    "\x83\x56\x83\x58\x83\x65\x83\x80\x83\x66\x81\x5B\x83\x5E\x82\xF0\x95\xDB\x91\xB6\x82\xC5"
    "\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81\x42";
// 設定を保存できませんでした。
inline constexpr std::string_view kSettingsWriteFailed =
    "\x90\xDD\x92\xE8\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5"
    "\x82\xB5\x82\xBD\x81\x42";
inline constexpr std::string_view kQuickSaveComment = "Quick Save";
// " 未登録": the save/load dialog's date column of a slot without a file
inline constexpr std::string_view kEmptySlot = " \x96\xA2\x93\x6F\x98\x5E";

// ---- Fonts and the variable editor ----

// ＭＳ Ｐ明朝 and ＭＳ Ｐゴシック: the faces of the sequence roll's fonts 1 and 2
inline constexpr std::string_view kMinchoFace = "\x82\x6C\x82\x72 \x82\x6F\x96\xBE\x92\xA9";
inline constexpr std::string_view kGothicFace =
    "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
// 未登録: a variable without a registered name
inline constexpr std::string_view kUnregistered = "\x96\xA2\x93\x6F\x98\x5E";
// ■ / □: a set and a clear flag bit
inline constexpr std::string_view kSetMark = "\x81\xA1", kClearMark = "\x81\xA0";

// ---- Recollection ----

// ？？？: a scene not seen yet
inline constexpr std::string_view kUnseenScene = "\x81\x48\x81\x48\x81\x48";

}  // namespace qrl::texts
