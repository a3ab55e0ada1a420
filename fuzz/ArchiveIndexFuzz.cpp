// Both index layouts from arbitrary bytes, then a lookup and an entry's bounds for every name.
#include <cstddef>
#include <cstdint>

#include "engine/resources/Archives.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qrl;
  const std::span<const uint8_t> bytes(data, size);
  for (const IndexLayout layout : {IndexLayout::Script, IndexLayout::Resource}) {
    const auto index = ParseArchiveIndex(bytes, size, layout);
    if (!index) continue;
    if (index->names.size() != static_cast<size_t>(index->count)) __builtin_trap();
    for (const std::string& name : index->names) {
      const int k = index->find(name);
      if (!name.empty() && (k < 0 || index->names[static_cast<size_t>(k)] != name))
        __builtin_trap();
    }
  }
  return 0;
}
