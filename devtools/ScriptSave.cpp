#include "devtools/ScriptSave.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The source must be a plain file whose real folder lies inside the script folder; a link or
// a path that leads elsewhere is never written.
bool InsideFolder(const std::string& path, const std::string& folder) {
  std::error_code ec;
  if (!fs::is_regular_file(fs::symlink_status(path, ec))) return false;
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

void RotateBackups(const std::string& path) {
  const std::string base = path.substr(0, path.rfind('.') + 1);
  const auto generation = [&](int n) { return base + "BK" + std::to_string(n); };
  std::error_code ec;
  fs::remove(generation(5), ec);
  for (int n = 4; n >= 1; --n) fs::rename(generation(n), generation(n + 1), ec);
  fs::rename(path, generation(1), ec);
}

}  // namespace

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

ScriptSave::Result ScriptSave::Save(const std::vector<std::string>& editorLines) {
  const ScriptEditor& editor = engine_.dev.editor;
  const ScriptSources& sources = engine_.dev.sources;
  if (!editor.HasSource()) return Result::NoSource;
  const auto index = static_cast<size_t>(editor.CurrentScriptIndex);
  const std::string& path = sources.SourceScriptPaths[index];
  if (!InsideFolder(path, sources.ScriptFolder)) return Result::OutsideFolder;
  const std::string logPath = files::Resolve(sources.ScriptFolder, "_EDITLOG.TXT");
  if (!PlainFileOrMissing(logPath)) return Result::LogNotPlain;

  const std::string text = JoinTextLines(SpliceHistory(editorLines, Memo1));
  const std::string staged = path + ".new";
  if (!files::WriteAtomic(staged, reinterpret_cast<const uint8_t*>(text.data()), text.size()))
    return Result::WriteFailed;
  RotateBackups(path);
  std::error_code ec;
  fs::rename(staged, path, ec);
  if (ec) return Result::WriteFailed;

  // A log that is there but cannot be read (too large) is left as it is, not replaced by the
  // one new line.
  std::optional<std::vector<std::string>> read = ReadTextLines(logPath, files::Links::Refuse);
  if (!read && files::Exists(logPath)) return Result::Saved;
  std::vector<std::string> log = std::move(read).value_or(std::vector<std::string>{});
  std::string name = sources.SourceScriptNames[index];
  if (name.size() < kLogNameWidth) name.resize(kLogNameWidth, ' ');
  log.insert(log.begin(), name + ": " + BuildHistoryLine());
  const std::string logText = JoinTextLines(log);
  (void)files::WriteAtomic(logPath, reinterpret_cast<const uint8_t*>(logText.data()),
                           logText.size());
  return Result::Saved;
}

}  // namespace qrl
