#pragma once
// The developer script folder: the author's script sources (".S" files, CP932 text) that the
// script editor opens and saves. The engine itself never reads them.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class ScriptSources {
 public:
  // Asked for another folder, starting at the given one; nullopt when the author cancels.
  using AskFolder = std::function<std::optional<std::string>(const std::string& current)>;

  explicit ScriptSources(Engine& engine) : engine_(engine) {}

  // The two lists, empty (start-up).
  void Clear();
  // Appends every ".S" file under `folder`, sub-folders first where they come, in name order.
  // A source must really lie inside the folder: a link to a file inside it stands for that
  // file (its path is the file's own), and one that leads elsewhere, to a folder or nowhere
  // is not a source but is named in LinksOut.
  void ScanScriptFolder(const std::string& folder);
  // Scans ScriptFolder; while it holds no "_CONFIG" source, asks for another folder and
  // remembers the choice in the ini file.
  void ChooseScriptFolder(const AskFolder& askFolder);
  // True when the lists hold the game definition's source "_CONFIG".
  [[nodiscard]] bool IsScriptFolder() const { return IndexOf("_CONFIG") >= 0; }
  // The index of `name` in SourceScriptNames without regard to case, or -1.
  int IndexOf(std::string_view name) const;

  std::string ScriptFolder;
  std::vector<std::string> SourceScriptNames;  // CP932, without ".S"
  std::vector<std::string> SourceScriptPaths;  // index-aligned with the names
  std::vector<std::string> LinksOut;           // CP932 names, without ".S"
  // True when `name`'s source is a link to no regular file inside the folder.
  [[nodiscard]] bool IsLinkOut(std::string_view name) const;

 private:
  void Scan(const std::string& folder, const std::string& root, int depth);
  void AddLink(const std::string& link, const std::string& root);

  Engine& engine_;
};

}  // namespace qrl
