#pragma once
// The script save dialog's logic: the edit-history line, the history block kept at the end of
// a script source, and saving the source with five generations of backups and a line in the
// folder's edit log.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace qrl {

class Engine;

namespace historytexts {
// ;◇◆編集履歴ここから◆◇
inline constexpr std::string_view kBlockStart =
    ";\x81\x9E\x81\x9F\x95\xD2\x8FW\x97\x9A\x97\xF0\x82\xB1\x82\xB1\x82\xA9\x82\xE7\x81\x9F\x81"
    "\x9E";
// ;◇◆編集履歴ここまで◆◇
inline constexpr std::string_view kBlockEnd =
    ";\x81\x9E\x81\x9F\x95\xD2\x8FW\x97\x9A\x97\xF0\x82\xB1\x82\xB1\x82\xDC\x82\xC5\x81\x9F\x81"
    "\x9E";
// 申し送り事項 (the note's text until the author writes one)
inline constexpr std::string_view kNoNote = "\x90\x5C\x82\xB5\x91\x97\x82\xE8\x8E\x96\x8D\x80";
}  // namespace historytexts

class ScriptSave {
 public:
  enum class Result {
    Saved,
    NoSource,
    OutsideFolder,
    SourceMissing,   // the source was deleted since it was opened
    SourceIsFolder,  // a folder has taken the source's name
    SourceNotPlain,  // a FIFO, a device or a socket has
    ReadOnly,
    StagedLeftover,  // "X.S.new" from a save that never finished is in the way
    ChangedOnDisk,   // the source is no longer what the editor read: another program wrote it
    BackupHeld,      // the newest backup is read-only and no generation is free for the old text
    WriteFailed,     // WriteProblem says why
  };
  // What became of the edit log's line in the last save that wrote the source.
  enum class LogLine {
    Written,
    NotPlain,  // a folder, a link, a FIFO has the log's name
    ReadOnly,
    TooLarge,
    Unreadable,
    NotWritten,
  };
  // The steps of a save, in order. At every moment between them the folder holds a whole
  // source: the old one until the last step puts the new one in its place.
  enum class SaveStep { Staged, BackupsShifted, BackupLinked, Replaced };
  static constexpr size_t kShownHistory = 10;

  explicit ScriptSave(Engine& engine);

  // FormShow: the boxes from the editor's edit kinds, the note reset, and Memo1 holding the
  // new history line and up to nine lines of the source's block.
  void Show(const std::vector<std::string>& editorLines);
  // The category boxes and the note rebuild the first line.
  void SetCategories(int32_t bits);
  void SetNote(std::string_view note);
  std::string BuildHistoryLine() const;

  // "保存": the block moves to the end with Memo1's lines, the old source becomes the newest
  // backup and the edit log gets a line. The new text is written to "X.S.new" before any file
  // moves, so a failed write leaves the source and its backups as they were; the old source is
  // linked as the newest backup and the new one renamed over it, so the source is never
  // missing. A source whose owner, group or attributes the new file could not keep is copied
  // as the newest backup and written in place.
  // A source changed on disk since the editor read it is written over only when the author
  // has said so, and then only once its text is the newest backup, unless the author has said
  // to write over it even where no backup can keep it.
  enum class IfChanged { Refuse, Overwrite, OverwriteUnkept };
  [[nodiscard]] Result Save(const std::vector<std::string>& editorLines,
                            IfChanged ifChanged = IfChanged::Refuse);
  // The path of the source being saved ("" without one), and of its newest backup.
  std::string SourcePath() const;
  std::string NewestBackupPath() const;
  // The name the new text has until it replaces the source.
  static std::string StagedPath(const std::string& sourcePath) { return sourcePath + ".new"; }
  // Whether a save writes files of this name in a script folder: a source, its new text, its
  // backups, the edit log.
  [[nodiscard]] static bool WritesName(std::string_view name);

  // The first history block: a start marker line followed, before any other start marker,
  // by an end marker line. nullopt when the source has none.
  [[nodiscard]] static std::optional<std::pair<size_t, size_t>> FindHistoryBlock(
      const std::vector<std::string>& lines);
  // The lines with the block taken out and a new one, holding `history`, put at the end.
  static std::vector<std::string> SpliceHistory(const std::vector<std::string>& lines,
                                                const std::vector<std::string>& history);

  std::vector<std::string> Memo1;  // CP932 lines
  int32_t Categories = 0;
  std::string Note{historytexts::kNoNote};
  std::string UserName;  // the login name, CP932, at most 256 bytes
  LogLine LastLogLine = LogLine::Written;
  std::string LogProblem;    // why the log got no line, from the system (errno text)
  std::string WriteProblem;  // why the source was not written, from the system (errno text)
  // Called after each step of a save; a test throws from it to stop the save there.
  std::function<void(SaveStep)> AfterStep;

 private:
  void RebuildFirstLine();
  [[nodiscard]] Result CheckSource(const std::string& path, IfChanged ifChanged);
  [[nodiscard]] Result WriteSource(const std::string& path, const std::string& text,
                                   IfChanged ifChanged);
  [[nodiscard]] Result SaveInPlace(const std::string& path, const std::string& text,
                                   IfChanged ifChanged);
  [[nodiscard]] std::error_code PutInPlace(const std::string& staged, const std::string& path,
                                           bool backupNeeded) const;
  void AddLogLine(const std::string& logPath, const std::string& scriptName);
  void Step(SaveStep step) const {
    if (AfterStep) AfterStep(step);
  }

  Engine& engine_;
};

}  // namespace qrl
