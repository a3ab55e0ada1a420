#pragma once
// The installation programs' texts (UTF-8 here; Show converts them to the CP932 that the
// dialogs take).
#include <string>
#include <string_view>

#include "platform/Dialogs.h"

namespace qrl::texts {

inline constexpr std::string_view kError = "エラー";
inline constexpr std::string_view kConfirm = "確認";
// The abort caption, and the install button's text while it copies.
inline constexpr std::string_view kAbort = "中断";
inline constexpr std::string_view kOk = "ＯＫ";
// The install button's text.
inline constexpr std::string_view kStartInstall = "インストール開始";

inline constexpr std::string_view kDiscReadFailed =
    "ディスクの読み込みに失敗しました。\nインストールを中断します。\nFile: ";
inline constexpr std::string_view kCdReadFailed =
    "ＣＤの読み込みに失敗しました。\nインストールを中断します。\nFile:";
inline constexpr std::string_view kWriteFailed =
    "書き込みに失敗しました。\nインストール先が書き込み禁止でないか等を確かめてください。";
inline constexpr std::string_view kRetryCopy =
    "コピーに失敗しました。\nＣＤの汚れやインストール先をご確認ください\n再試行しますか？";
inline constexpr std::string_view kOverwrite =
    "%s "
    "は既に存在しています。上書きしてよろしいですか？\n（フォルダ内の同一名ファイルは上書きされます"
    "）";
inline constexpr std::string_view kCreate = "%s を作成します。よろしいですか？";
inline constexpr std::string_view kCreateFailed =
    "%s を作成できませんでした。ドライブの空き容量や作成先パスを確認してください";
inline constexpr std::string_view kInstallDone = "インストールを完了しました。";
// The files are in place but the installation could not be stored: what the next setup will
// act on follows (nothing, or the folder recorded before, %s), then the settings folder (%s).
inline constexpr std::string_view kInstallNotRecorded =
    "ファイルのコピーは完了しましたが、インストール先を記録できませんでした。\n";
inline constexpr std::string_view kNextSetupKnowsNone =
    "次回のセットアップではゲーム開始とアンインストールができません。\n";
inline constexpr std::string_view kNextSetupKnowsEarlier =
    "次回のセットアップのゲーム開始とアンインストールは、以前のインストール先 %s が対象です。\n";
inline constexpr std::string_view kCheckSettingsFolder =
    "%s の空き容量や書き込み禁止でないか等を確かめてください。";
// After the install's message, when menu entries could not be written: their paths follow.
inline constexpr std::string_view kShortcutsUnwritten =
    "\n\n次のメニュー項目は書き込めなかったため、元のままです。";
inline constexpr std::string_view kInstallAborted =
    "インストールを中断しました。\nコピー先のファイルを削除しますか？\n（フォルダは削除しません）";
inline constexpr std::string_view kRemoveQuestionHead = "アンインストールを開始します。\n『";
inline constexpr std::string_view kRemoveQuestionTail =
    "』に関するファイルが消えます。\n続行しますか？";
inline constexpr std::string_view kRemoveDone = "アンインストール完了しました。";
// When installed files are still there after a removal: the folder and the names follow.
inline constexpr std::string_view kRemoveLeft =
    "アンインストールを完了できませんでした。\n次のフォルダにファイルが残っています。\n\n";
inline constexpr std::string_view kRemoveLeftMore = "ほか %s 個";
// When the settings still record the removed installation: what the next setup will offer
// (%s, the recorded folder), then kCheckSettingsFolder.
inline constexpr std::string_view kRemoveNotRecorded =
    "ファイルの削除は完了しましたが、インストール先の記録を設定から消せませんでした。\n";
inline constexpr std::string_view kRecordNotRemovedEither =
    "インストール先の記録も設定から消せませんでした。\n";
inline constexpr std::string_view kNextSetupStillOffers =
    "次回のセットアップには、%s のゲーム開始とアンインストールが残ります。\n";
inline constexpr std::string_view kGameRunning =
    "ゲームが起動しています。\nゲームを終了してから、もう一度アンインストールしてください。";
inline constexpr std::string_view kNoDiscHead =
    "このプログラムを終了させてから、光学ドライブ(CD/DVD)に、\n";
inline constexpr std::string_view kNoDiscTail =
    "ディスクをセットしてください。\n\n自動起動しない場合には再度アンインストーラを起動してくださ"
    "い。\n\nOK で終了します。";
inline constexpr std::string_view kRequired = "必要な容量:";
inline constexpr std::string_view kFree = "空き容量:";
inline constexpr std::string_view kReadmeShortcut = "お読みください";
inline constexpr std::string_view kManualShortcut = "マニュアル";
inline constexpr std::string_view kUninstallShortcut = "アンインストール";
inline constexpr std::string_view kShortcutComment = "ｱﾌﾟﾘｹｰｼｮﾝ";

// `pattern` with its "%s" replaced by `value`.
std::string Format(std::string_view pattern, std::string_view value);

// Shows a UTF-8 text through the dialogs.
DialogResult Show(Dialogs& dialogs, std::string_view text, std::string_view caption,
                  DialogIcon icon, DialogButtons buttons = DialogButtons::Ok);

}  // namespace qrl::texts
