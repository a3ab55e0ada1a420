/*
 * Keeps a list of captions such as "V012" and reads the script value each one names into text for
 * a view to show. Add and Delete change the list, Refresh fills in the values, and each raises the
 * revision that tells a view to redraw. A new entry's value stays empty until the next Refresh
 * that does its work.
 */
#include "devtools/WatchList.h"

#include <cstdio>

#include "devtools/DevTools.h"
#include "engine/Engine.h"
#include "engine/resources/GameConfig.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/TextCodec.h"

namespace qrl {

bool WatchList::Add(std::string_view text) {
  if (text.empty()) return false;
  entries_.push_back({UpperCp932(text), {}});
  ++revision_;
  DebugIni& ini = engine_.dev.DebugIniFile;
  const std::string& section = engine_.config.RegistrySection;
  ini.WriteInt(section, "WatchCount", static_cast<int>(entries_.size()));
  // The whole list is written again because Delete leaves the ini file alone: after a deletion the
  // entries have moved to other numbers.
  for (size_t i = 0; i < entries_.size(); ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Watch%02zu", i);
    ini.Write(section, name, entries_[i].caption);
  }
  return true;
}

bool WatchList::Delete(int index) {
  if (index < 0 || static_cast<size_t>(index) >= entries_.size()) return false;
  entries_.erase(entries_.begin() + index);
  ++revision_;
  return true;
}

void WatchList::Refresh(int32_t timerTicks) {
  if (!Enabled || timerTicks % 16 != 0) return;
  for (Entry& entry : entries_) {
    if (entry.caption.empty()) continue;
    const std::optional<int32_t> value = WatchValue(entry.caption);
    entry.value = value ? std::to_string(*value) : std::string();
  }
  ++revision_;
}

// The index is the next one to three characters; a sign, a letter or a missing number would
// read outside the arrays, so only plain digits name a value.
std::optional<int32_t> WatchList::WatchValue(std::string_view caption) const {
  const char kind = caption.empty() ? '\0' : caption[0];
  if (kind != 'E' && kind != 'F' && kind != 'S' && kind != 'V') return 0;
  // At most three characters are read, so "V0123" reads V012 and the index stays within 0 to 999.
  // An empty caption has already returned above; substr(1) would throw on it.
  const std::string_view digits = caption.substr(1, 3);
  if (digits.empty()) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  ScriptRuntime& script = engine_.script;
  switch (kind) {
    case 'E':
      return script.FlagBitsE.Test(n) ? 1 : 0;
    case 'F':
      return script.FlagBitsF.Test(n) ? 1 : 0;
    case 'S':
      return script.vars.S(n);
    default:
      return script.vars.V(n);
  }
}

}  // namespace qrl
