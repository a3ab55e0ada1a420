#include "devtools/ScriptSave.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <utility>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/script/FixedStr.h"
#include "platform/Files.h"
#include "platform/TextCodec.h"

namespace qrl {

namespace fs = std::filesystem;

namespace {

constexpr size_t kUserNameMax = 256;
constexpr size_t kLogNameWidth = 12;

// The box tags, in box order with their bits: 絵 コマンド 変数 文章 分岐等 その他.
constexpr std::pair<int32_t, std::string_view> kCategoryTags[] = {
    {1,
     "[\x8A"
     "G]"},
    {2, "[\x83R\x83}\x83\x93\x83h]"},
    {4, "[\x95\xCF\x90\x94]"},
    {8, "[\x95\xB6\x8F\xCD]"},
    {16, "[\x95\xAA\x8A\xF2\x93\x99]"},
    {32, "[\x82\xBB\x82\xCC\x91\xBC]"},
};
// " [行:"
constexpr std::string_view kLineTag = " [\x8Ds:";

std::string LoginName() {
  std::string name;
  passwd entry{};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found)
    name = found->pw_name;
  else if (const char* user = std::getenv("USER"))
    name = user;
  name = Utf8ToCp932(name);
  name.resize(Cp932Prefix(name, kUserNameMax));
  return name;
}

bool IsMarker(const std::string& line, std::string_view marker) {
  return EqualNoCaseCp932(line, marker);
}

// The source's real folder must lie inside the script folder; a path that leads elsewhere is
// never written.
bool InsideFolder(const std::string& path, const std::string& folder) {
  std::error_code ec;
  const fs::path root = fs::canonical(folder, ec);
  if (ec) return false;
  const fs::path parent = fs::canonical(fs::path(path).parent_path(), ec);
  if (ec) return false;
  auto r = root.begin();
  auto p = parent.begin();
  for (; r != root.end(); ++r, ++p)
    if (p == parent.end() || *p != *r) return false;
  return true;
}

// The edit log is read and rewritten whole: a link would copy its target's text into the folder.
bool PlainFileOrMissing(const std::string& path) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(path, ec);
  return status.type() == fs::file_type::not_found || fs::is_regular_file(status);
}

// The generations lie beside the source: a name without a "." of its own (a source reached
// through a link) takes one, never a "." of a folder above it.
std::string Generation(const std::string& path, int n) {
  const size_t slash = path.rfind('/');
  const size_t dot = path.rfind('.');
  const bool ownDot = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (ownDot ? path.substr(0, dot + 1) : path + ".") + "BK" + std::to_string(n);
}

// The oldest generation goes and each other moves one older, leaving the newest free. A
// generation the author made read-only is never removed or moved onto: the ones younger than
// it stay where they are, and the newest is written over.
void ShiftBackups(const std::string& path) {
  std::error_code ec;
  if (files::MayReplace(Generation(path, 5))) fs::remove(Generation(path, 5), ec);
  for (int n = 4; n >= 1; --n) {
    const std::string older = Generation(path, n + 1);
    if (fs::symlink_status(older, ec).type() == fs::file_type::not_found)
      fs::rename(Generation(path, n), older, ec);
  }
}

// The source stays where it is and becomes the newest backup as well: a second name for the
// same file, or a copy with its mode where that cannot be (a file system without such names,
// a newest generation held in place by a kept one). False, with errno, when neither was made.
bool LinkNewestBackup(const std::string& path) {
  const std::string backup = Generation(path, 1);
  if (::link(path.c_str(), backup.c_str()) == 0) return true;
  const auto bytes = files::ReadAll(path, files::kAnySize, files::Links::Refuse);
  return bytes && files::WriteAtomicLike(backup, path, files::Ownership::Copy, bytes->data(),
                                         bytes->size()) == files::WriteResult::Written;
}

// Whether the old text has no generation to go to: ShiftBackups frees the newest one unless
// every generation is there and the oldest is kept, and then a kept newest one cannot be
// written over either.
bool NewestBackupHeld(const std::string& path) {
  for (int n = 1; n <= 5; ++n)
    if (!files::Present(Generation(path, n))) return false;
  return !files::MayReplace(Generation(path, 5)) && !files::MayReplace(Generation(path, 1));
}

// The old text as the newest backup, as a file of its own: the source is about to be
// written in place, which a second name of it would follow.
bool CopyNewestBackup(const std::string& path) {
  const auto bytes = files::ReadAll(path, files::kAnySize, files::Links::Refuse);
  return bytes &&
         files::WriteAtomicLike(Generation(path, 1), path, files::Ownership::Copy, bytes->data(),
                                bytes->size()) == files::WriteResult::Written;
}

bool HasOtherNames(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && st.st_nlink > 1;
}

std::string ErrnoText(int error) {
  return std::strerror(error);
}

}  // namespace

bool ScriptSave::WritesName(std::string_view name) {
  const auto endsWith = [&](std::string_view end) {
    return name.size() > end.size() && EqualNoCaseCp932(name.substr(name.size() - end.size()), end);
  };
  if (EqualNoCaseCp932(name, "_EDITLOG.TXT") || endsWith(".S") || endsWith(".S.new")) return true;
  for (int n = 1; n <= 5; ++n)
    if (endsWith(".BK" + std::to_string(n))) return true;
  return false;
}

ScriptSave::ScriptSave(Engine& engine) : UserName(LoginName()), engine_(engine) {}

std::optional<std::pair<size_t, size_t>> ScriptSave::FindHistoryBlock(
    const std::vector<std::string>& lines) {
  std::optional<size_t> start;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (IsMarker(lines[i], historytexts::kBlockStart))
      start = i;
    else if (start && IsMarker(lines[i], historytexts::kBlockEnd))
      return std::pair{*start, i};
  }
  return std::nullopt;
}

// A start marker without its end takes nothing with it: the lines after it are script.
std::vector<std::string> ScriptSave::SpliceHistory(const std::vector<std::string>& lines,
                                                   const std::vector<std::string>& history) {
  std::vector<std::string> out = lines;
  if (const auto block = FindHistoryBlock(lines)) {
    out.erase(out.begin() + static_cast<ptrdiff_t>(block->first),
              out.begin() + static_cast<ptrdiff_t>(block->second) + 1);
  }
  out.emplace_back(historytexts::kBlockStart);
  out.insert(out.end(), history.begin(), history.end());
  out.emplace_back(historytexts::kBlockEnd);
  return out;
}

std::string ScriptSave::BuildHistoryLine() const {
  const TimeOfDay t = engine_.platform.clock.now();
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, ";%04d/%02d/%02d %02d:%02d:%02d ", t.year, t.month, t.day,
                t.hour, t.minute, t.second);
  std::string line = stamp + UserName;
  line.append(kLineTag).append(std::to_string(engine_.dev.editor.EditedLine)).append("]");
  for (const auto& [bit, tag] : kCategoryTags)
    if (Categories & bit) line.append(tag);
  if (Note != historytexts::kNoNote) line.append(" ").append(Note);
  return line;
}

void ScriptSave::Show(const std::vector<std::string>& editorLines) {
  Categories = engine_.dev.editor.EditCategories;
  Note = historytexts::kNoNote;
  Memo1.assign(1, BuildHistoryLine());
  if (const auto block = FindHistoryBlock(editorLines)) {
    for (size_t i = block->first + 1; i < block->second && Memo1.size() < kShownHistory; ++i)
      Memo1.push_back(editorLines[i]);
  }
}

void ScriptSave::RebuildFirstLine() {
  if (!Memo1.empty()) Memo1[0] = BuildHistoryLine();
}

void ScriptSave::SetCategories(int32_t bits) {
  Categories = bits;
  RebuildFirstLine();
}

void ScriptSave::SetNote(std::string_view note) {
  Note = note;
  RebuildFirstLine();
}

std::string ScriptSave::SourcePath() const {
  const ScriptEditor& editor = engine_.dev.editor;
  if (!editor.HasSource()) return {};
  return engine_.dev.sources.SourceScriptPaths[static_cast<size_t>(editor.CurrentScriptIndex)];
}

std::string ScriptSave::NewestBackupPath() const {
  const std::string path = SourcePath();
  return path.empty() ? path : Generation(path, 1);
}

ScriptSave::Result ScriptSave::CheckSource(const std::string& path, IfChanged ifChanged) {
  std::error_code ec;
  switch (fs::symlink_status(path, ec).type()) {
    case fs::file_type::not_found:
      return Result::SourceMissing;
    case fs::file_type::directory:
      return Result::SourceIsFolder;
    case fs::file_type::regular:
      break;
    case fs::file_type::symlink:
      return Result::OutsideFolder;
    case fs::file_type::none:  // cannot be looked at
      WriteProblem = ec.message();
      return Result::WriteFailed;
    default:
      return Result::SourceNotPlain;
  }
  if (!InsideFolder(path, engine_.dev.sources.ScriptFolder)) return Result::OutsideFolder;
  if (!files::MayReplace(path)) return Result::ReadOnly;
  // Whatever is under the staging name was left by a save that never finished (or put there
  // by someone): the author decides what becomes of it.
  if (fs::symlink_status(StagedPath(path), ec).type() != fs::file_type::not_found)
    return Result::StagedLeftover;
  // The bytes themselves, not the time: two saves within one second leave the same time.
  if (ifChanged == IfChanged::Refuse &&
      files::ReadAll(path, kMaxTextFile, files::Links::Refuse) != engine_.dev.editor.SourceBytes)
    return Result::ChangedOnDisk;
  return Result::Saved;
}

// Where the old text must be kept (another program's, which the editor never had), a backup
// that could not be made stops the save before the source is touched.
std::error_code ScriptSave::PutInPlace(const std::string& staged, const std::string& path,
                                       bool backupNeeded) const {
  ShiftBackups(path);
  Step(SaveStep::BackupsShifted);
  errno = 0;
  if (!LinkNewestBackup(path) && backupNeeded) {
    const std::error_code failed(errno != 0 ? errno : EIO, std::generic_category());
    ::unlink(staged.c_str());
    return failed;
  }
  Step(SaveStep::BackupLinked);
  std::error_code ec;
  fs::rename(staged, path, ec);
  if (!ec) Step(SaveStep::Replaced);
  return ec;
}

// A source whose owner, group or attributes a new file could not take keeps them: the new
// text goes into the file itself. Until it is there whole, the staged copy holds the new text
// and the newest backup the old one, so a write cut short loses neither: with no generation
// free for the old text, nothing is written unless the author has let that text go.
ScriptSave::Result ScriptSave::SaveInPlace(const std::string& path, const std::string& text,
                                           IfChanged ifChanged) {
  const bool held = NewestBackupHeld(path);
  if (held && ifChanged != IfChanged::OverwriteUnkept) return Result::BackupHeld;
  const std::string staged = StagedPath(path);
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  errno = 0;
  if (files::WriteAtomicLike(staged, path, files::Ownership::Copy, data, text.size()) !=
      files::WriteResult::Written) {
    WriteProblem = errno != 0 ? ErrnoText(errno) : std::string();
    return Result::WriteFailed;
  }
  Step(SaveStep::Staged);
  ShiftBackups(path);
  Step(SaveStep::BackupsShifted);
  errno = 0;
  if (!held && !CopyNewestBackup(path)) {
    WriteProblem = errno != 0 ? ErrnoText(errno) : std::string();
    ::unlink(staged.c_str());
    return Result::WriteFailed;
  }
  Step(SaveStep::BackupLinked);
  if (!files::WriteInPlace(path, data, text.size())) {
    WriteProblem = ErrnoText(errno);
    return Result::WriteFailed;  // the staged text stays, for the author to find
  }
  Step(SaveStep::Replaced);
  ::unlink(staged.c_str());
  return Result::Saved;
}

// The staged text is renamed over the source: it takes the source's mode, owner, group and
// attributes, so a private source stays private. Where it cannot take them all, or the source
// has a second name that a rename would leave with the old text, the source is written in
// place instead.
ScriptSave::Result ScriptSave::WriteSource(const std::string& path, const std::string& text,
                                           IfChanged ifChanged) {
  if (HasOtherNames(path)) return SaveInPlace(path, text, ifChanged);
  // Only the author's "write over it all the same" lets another program's text go unkept.
  const bool backupNeeded = ifChanged == IfChanged::Overwrite;
  if (backupNeeded && NewestBackupHeld(path)) return Result::BackupHeld;
  const std::string staged = StagedPath(path);
  errno = 0;
  const files::WriteResult written =
      files::WriteAtomicLike(staged, path, files::Ownership::Keep,
                             reinterpret_cast<const uint8_t*>(text.data()), text.size());
  if (written == files::WriteResult::NotKept) return SaveInPlace(path, text, ifChanged);
  if (written != files::WriteResult::Written) {
    WriteProblem = errno != 0 ? ErrnoText(errno) : std::string();
    return Result::WriteFailed;
  }
  Step(SaveStep::Staged);
  if (const std::error_code ec = PutInPlace(staged, path, backupNeeded)) {
    WriteProblem = ec.message();
    return Result::WriteFailed;
  }
  return Result::Saved;
}

ScriptSave::Result ScriptSave::Save(const std::vector<std::string>& editorLines,
                                    IfChanged ifChanged) {
  const ScriptEditor& editor = engine_.dev.editor;
  const ScriptSources& sources = engine_.dev.sources;
  WriteProblem.clear();
  if (!editor.HasSource()) return Result::NoSource;
  const auto index = static_cast<size_t>(editor.CurrentScriptIndex);
  const std::string& path = sources.SourceScriptPaths[index];
  if (const Result problem = CheckSource(path, ifChanged); problem != Result::Saved) return problem;

  const std::string text = JoinTextLines(SpliceHistory(editorLines, Memo1));
  if (const Result result = WriteSource(path, text, ifChanged); result != Result::Saved)
    return result;
  engine_.dev.editor.SourceBytes.assign(text.begin(), text.end());
  AddLogLine(files::Resolve(sources.ScriptFolder, "_EDITLOG.TXT"),
             sources.SourceScriptNames[index]);
  return Result::Saved;
}

// A log that is there but cannot be read (too large, not ours to read) or written is left as it
// is, not replaced by the one new line; the author is told why it got none.
void ScriptSave::AddLogLine(const std::string& logPath, const std::string& scriptName) {
  LastLogLine = LogLine::Written;
  LogProblem.clear();
  if (!PlainFileOrMissing(logPath)) {
    LastLogLine = LogLine::NotPlain;
    return;
  }
  std::optional<std::vector<std::string>> read;
  if (files::Exists(logPath)) {
    if (files::FileSize(logPath).value_or(0) > kMaxTextFile) {
      LastLogLine = LogLine::TooLarge;
      return;
    }
    read = ReadTextLines(logPath, files::Links::Refuse);
    if (!read) {
      const int fd = ::open(logPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
      LogProblem = fd < 0 ? ErrnoText(errno) : std::string();
      if (fd >= 0) ::close(fd);
      LastLogLine = LogLine::Unreadable;
      return;
    }
  }
  if (!files::MayReplace(logPath)) {
    LastLogLine = LogLine::ReadOnly;
    return;
  }
  std::vector<std::string> log = std::move(read).value_or(std::vector<std::string>{});
  std::string name = scriptName;
  if (name.size() < kLogNameWidth) name.resize(kLogNameWidth, ' ');
  log.insert(log.begin(), name + ": " + BuildHistoryLine());
  const std::string logText = JoinTextLines(log);
  errno = 0;
  if (!files::WriteAtomic(logPath, reinterpret_cast<const uint8_t*>(logText.data()),
                          logText.size())) {
    LogProblem = errno != 0 ? ErrnoText(errno) : std::string();
    LastLogLine = LogLine::NotWritten;
  }
}

}  // namespace qrl
