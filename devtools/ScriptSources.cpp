/*
 * Walks a folder tree and fills two parallel lists, script names and file paths, that are searched
 * by name. ChooseScriptFolder drives it: clear, scan, test for the "_CONFIG" source, and ask again
 * until that is found or the author cancels. Scan recurses through real folders and hands symbolic
 * links to AddLink, which sorts them into the lists or into LinksOut. Scanning only appends, so a
 * caller wanting a fresh result calls Clear first.
 */
#include "devtools/ScriptSources.h"

#include <algorithm>
#include <filesystem>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "platform/TextCodec.h"

namespace qrl {

namespace fs = std::filesystem;

namespace {

// Deep enough for any source tree; a bound all the same.
constexpr int kMaxDepth = 16;

bool HasSourceExtension(const std::string& name) {
  // The length test leaves at least one character once callers cut the two of the extension: "A.S"
  // passes, ".S" does not.
  return name.size() > 2 && name[name.size() - 2] == '.' &&
         (name.back() == 'S' || name.back() == 's');
}

}  // namespace

void ScriptSources::Clear() {
  SourceScriptNames.clear();
  SourceScriptPaths.clear();
  LinksOut.clear();
}

void ScriptSources::ScanScriptFolder(const std::string& folder) {
  std::error_code ec;
  // If the folder cannot be resolved the root is empty, and AddLink then puts every link in
  // LinksOut.
  if (!folder.empty()) Scan(folder, fs::canonical(folder, ec).string(), 0);
}

// A link is followed only to a regular file that lies inside the folder: the editor reads and
// writes that file, and its backups go beside it.
void ScriptSources::AddLink(const std::string& link, const std::string& root) {
  const std::string name = fs::path(link).filename().string();
  const std::string cp932 = Utf8ToCp932(name.substr(0, name.size() - 2));
  std::error_code ec;
  const fs::path target = fs::canonical(link, ec);
  // The trailing slash keeps a sibling out: with root "/a/src", "/a/src2/X.S" does not match
  // "/a/src/".
  const std::string inside = root + "/";
  if (!ec && !root.empty() && fs::is_regular_file(fs::symlink_status(target, ec)) &&
      target.string().compare(0, inside.size(), inside) == 0) {
    SourceScriptPaths.push_back(target.string());
    SourceScriptNames.push_back(cp932);
  } else {
    LinksOut.push_back(cp932);
  }
}

bool ScriptSources::IsLinkOut(std::string_view name) const {
  for (const std::string& link : LinksOut)
    if (EqualNoCaseCp932(link, name)) return true;
  return false;
}

void ScriptSources::Scan(const std::string& folder, const std::string& root, int depth) {
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  // Directory order is unspecified; sorting makes the list order, and so which duplicate IndexOf
  // finds, repeatable.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& entry : entries) {
    // The status is the link's own, so a linked folder is never entered and cannot form a cycle.
    const fs::file_status status = fs::symlink_status(entry, ec);
    if (ec) continue;
    const std::string name = entry.filename().string();
    if (fs::is_directory(status)) {
      if (depth < kMaxDepth) Scan(entry.string(), root, depth + 1);
    } else if (fs::is_regular_file(status) && HasSourceExtension(name)) {
      SourceScriptPaths.push_back(entry.string());
      SourceScriptNames.push_back(Utf8ToCp932(name.substr(0, name.size() - 2)));
    } else if (fs::is_symlink(status) && HasSourceExtension(name)) {
      AddLink(entry.string(), root);
    }
  }
}

// Each round starts from empty lists, so a rejected folder's scripts never shadow the
// chosen folder's.
void ScriptSources::ChooseScriptFolder(const AskFolder& askFolder) {
  for (;;) {
    Clear();
    ScanScriptFolder(ScriptFolder);
    if (IsScriptFolder() || !askFolder) return;
    const std::optional<std::string> choice = askFolder(ScriptFolder);
    // On cancel the lists keep what the last scan found, even without "_CONFIG".
    if (!choice) return;
    ScriptFolder = *choice;
    engine_.dev.DebugIniFile.Write("DBG", "DBG_SCRIPT_PATH", ScriptFolder);
  }
}

int ScriptSources::IndexOf(std::string_view name) const {
  // Sub-folders may repeat a name; the first one scanned wins.
  for (size_t i = 0; i < SourceScriptNames.size(); ++i)
    if (EqualNoCaseCp932(SourceScriptNames[i], name)) return static_cast<int>(i);
  return -1;
}

}  // namespace qrl
