#pragma once
// The live watch list of the developer controls: entries such as "V012" or "E3" and the
// values they name, refreshed every 16th tick while the watcher is on.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qrl {

class Engine;

class WatchList {
 public:
  struct Entry {
    std::string caption;  // upper-cased, CP932
    std::string value;    // decimal; empty when the caption names nothing readable
  };

  explicit WatchList(Engine& engine) : engine_(engine) {}

  const std::vector<Entry>& Entries() const { return entries_; }
  // Counts every change of the entries or their values, so a view knows when to redraw.
  int revision() const { return revision_; }

  // "Add ->": a non-empty text becomes an entry; the ini file gets the list.
  [[nodiscard]] bool Add(std::string_view text);
  // "Del": the entry goes; the ini file is left as it was.
  [[nodiscard]] bool Delete(int index);
  // Every tick: nothing unless the watcher is on and `timerTicks` is a multiple of 16.
  void Refresh(int32_t timerTicks);

  // The value an entry names: "E" and "F" a flag bit, "S" a system variable, "V" a variable,
  // with a decimal index of one to three digits after the letter; any other letter reads 0.
  // nullopt when the index is not such a number.
  [[nodiscard]] std::optional<int32_t> WatchValue(std::string_view caption) const;

  bool Enabled = false;  // "RealTime Watcher Enable"

 private:
  Engine& engine_;
  std::vector<Entry> entries_;
  int revision_ = 0;
};

}  // namespace qrl
