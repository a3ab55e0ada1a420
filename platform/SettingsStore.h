#pragma once
// The settings store that stands in for the registry: one INI-style file shared by every
// program, one section per key path + section name ("[Software\Maker\Game]"). Key paths and
// value names match without regard to case and keep the case first written. Values are kept
// byte for byte (CP932). Every write re-reads the file under an exclusive lock and replaces it
// atomically, so concurrent programs never lose each other's values. A file that is a link is
// written where the link points and the link stays; a link to nothing is a file that cannot be
// read, left as it is (writes fail).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class SettingsStore {
 public:
  // $XDG_CONFIG_HOME/qrl/registry.ini, ~/.config when unset.
  static std::string DefaultPath();

  explicit SettingsStore(std::string path = DefaultPath());

  const std::string& path() const { return path_; }
  // The folder of the file.
  std::string folder() const;
  // Removes what writes of the file cut short by a kill left: beside it, and beside its
  // target where it is a link. Returns how many files went.
  int RemoveStaleTemps() const;

  [[nodiscard]] std::optional<std::string> readString(std::string_view key,
                                                      std::string_view section,
                                                      std::string_view name) const;
  std::string readString(std::string_view key, std::string_view section, std::string_view name,
                         std::string_view fallback) const;
  // A missing value or one that is not a decimal integer yields the default.
  int readInt(std::string_view key, std::string_view section, std::string_view name,
              int fallback) const;
  // A value as readInt reads it.
  static int ParseInt(std::string_view value, int fallback);
  // True when two key paths, section or value names are the same to the store.
  static bool SameName(std::string_view a, std::string_view b);

  bool writeString(std::string_view key, std::string_view section, std::string_view name,
                   std::string_view value);
  bool writeInt(std::string_view key, std::string_view section, std::string_view name, int value);

  bool eraseValue(std::string_view key, std::string_view section, std::string_view name);
  bool eraseSection(std::string_view key, std::string_view section);
  // Removes the key and every key below it.
  bool eraseKey(std::string_view key);
  // True when the key or any key below it holds a section.
  [[nodiscard]] bool keyExists(std::string_view key) const;

  struct Value {
    std::string name, value;
  };
  struct Section {
    std::string path;  // key path + "\" + section name
    std::vector<Value> values;
  };

 private:
  // Nothing when the file is there but cannot be read (too large, not a file).
  [[nodiscard]] std::optional<std::vector<Section>> load() const;
  template <typename Edit>
  [[nodiscard]] bool modify(Edit edit);

  std::string path_;
};

}  // namespace qrl
