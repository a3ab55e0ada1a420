// The script editor's text codec on a 2 MB source: decoding it for the editor when it opens
// and encoding the edited text when it saves.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/TextCodec.h"

namespace qrl {
namespace {

// A 2 MB script: commands, Japanese lines, a second spelling and a byte that does not decode.
std::string TwoMegabyteSource() {
  const std::string lines =
      Utf8ToCp932(
          "@bg BG01\n!v1=1\n"
          "春の夕暮れ、古い駅舎の窓から見える山並みは静かに色を変えていった。\n") +
      "; \xFA\x4A X\xA0\n";
  std::string text;
  while (text.size() < (size_t{2} << 20)) text += lines;
  return text;
}

void BM_EditTextDecode2MB(benchmark::State& state) {
  const std::string source = TwoMegabyteSource();
  for (auto _ : state) benchmark::DoNotOptimize(Cp932ToEditText(source));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}
BENCHMARK(BM_EditTextDecode2MB)->Unit(benchmark::kMillisecond);

void BM_EditTextEncode2MB(benchmark::State& state) {
  const std::string shown = Cp932ToEditText(TwoMegabyteSource());
  for (auto _ : state) benchmark::DoNotOptimize(EditTextToCp932(shown));
}
BENCHMARK(BM_EditTextEncode2MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrl
