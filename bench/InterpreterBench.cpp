// The interpreter's line loop: a script that never waits (3 lines a round: the jump goes to the
// line after the label), run through
// RunScript with its pass budget and line by line with no budget at all, on the real clock.
// Run with --benchmark_repetitions=9 and compare the medians' lines per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "engine/Engine.h"
#include "engine/resources/Archives.h"
#include "engine/script/Interpreter.h"
#include "engine/script/ScriptRuntime.h"
#include "platform/Clock.h"
#include "tests/support/FakePlatform.h"

namespace qrl {
namespace {

constexpr int32_t kRounds = 300000;
constexpr int kLinesPerRound = 3;

struct Bench {
  test::FakePlatform fakes{"/nonexistent/qrl-bench", "/nonexistent/qrl-bench/registry.ini"};
  SystemClock clock;
  Platform platform{clock,
                    fakes.random,
                    fakes.pump,
                    fakes.store,
                    fakes.dialogs,
                    fakes.glyphs,
                    fakes.platform.gameFolder,
                    fakes.sound,
                    fakes.shell};
  Engine e{platform};

  Bench() {
    using namespace std::string_literals;
    const std::string script =
        ":loop\0!V001=V001+1\0!V002=V001\0@if (V001<"s + std::to_string(kRounds) + ") @go loop"s;
    TScriptBuffer& b = e.archives.ScriptText;
    std::copy(script.begin(), script.end(), b.text.begin());
    b.length = static_cast<uint32_t>(script.size() + 1);
  }
  void Restart() {
    e.archives.ScriptText.position = 0;
    e.script.interpreter.FetchNextLine = 1;
    e.script.vars.V(1) = 0;
  }
  bool Ended() const { return e.archives.ScriptText.position >= e.archives.ScriptText.length; }
};

void Report(benchmark::State& state, const Bench& b) {
  if (b.e.script.vars.V(1) != kRounds) state.SkipWithError("the loop did not run to its end");
  state.SetItemsProcessed(state.iterations() * int64_t{kRounds} * kLinesPerRound);
}

// As a pass runs it: RunScript returns when its share of time or lines is spent.
void BM_NeverWaitingLoopWithBudget(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.Restart();
    do b.e.script.interpreter.RunScript();
    while (!b.Ended());
  }
  Report(state, b);
}
BENCHMARK(BM_NeverWaitingLoopWithBudget)->Unit(benchmark::kMillisecond);

// The same lines with no budget check between them.
void BM_NeverWaitingLoopNoBudget(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    b.Restart();
    while (b.e.script.interpreter.RunLine()) {
    }
  }
  Report(state, b);
}
BENCHMARK(BM_NeverWaitingLoopNoBudget)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qrl
