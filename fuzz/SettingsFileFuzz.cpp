// The settings file from arbitrary bytes, then writes read back: every value written must read
// back byte for byte, and values written before must survive later writes.
#include <fuzzer/FuzzedDataProvider.h>

#include <map>
#include <string>

#include "fuzz/support/FuzzGame.h"
#include "platform/SettingsStore.h"

namespace {

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return s;
}

// The store's identity of a value: its section path and name, without regard to ASCII case.
std::string Identity(std::string key, const std::string& section, const std::string& name) {
  while (!key.empty() && key.back() == '\\') key.pop_back();
  if (!section.empty()) key += "\\" + section;
  return Lower(key) + '\0' + Lower(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  FuzzedDataProvider in(data, size);
  const std::string file = in.ConsumeRandomLengthString(4096);
  fuzz::WriteFile("registry.ini",
                  std::span(reinterpret_cast<const uint8_t*>(file.data()), file.size()));
  SettingsStore store(fuzz::PathOf("registry.ini"));
  store.readInt("Software\\A", "B", "c", 0);
  (void)store.keyExists("Software");  // only run: the input must not break it

  std::map<std::string, std::string> written;
  std::map<std::string, std::array<std::string, 3>> where;
  for (int op = 0; op < 6 && in.remaining_bytes() > 0; ++op) {
    const std::string key = in.ConsumeRandomLengthString(40);
    const std::string section = in.ConsumeRandomLengthString(40);
    const std::string name = in.ConsumeRandomLengthString(40);
    const std::string value = in.ConsumeRandomLengthString(80);
    if (!store.writeString(key, section, name, value)) __builtin_trap();
    written[Identity(key, section, name)] = value;
    where[Identity(key, section, name)] = {key, section, name};
    for (const auto& [id, v] : written) {
      const auto& [k, s, n] = where[id];
      const auto got = store.readString(k, s, n);
      if (!got || *got != v) __builtin_trap();
    }
  }
  return 0;
}
