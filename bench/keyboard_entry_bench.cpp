// Typing 512 points in Automatic mode through the scripted console: about 6,000 key presses.

#include <benchmark/benchmark.h>

#include <string>

#include "dialogs/keyboard_entry.h"
#include "platform/text/console.h"
#include "platform/text/scripted_backend.h"

namespace {

std::string FiveHundredTwelvePoints() {
  std::string keys = "\r";
  for (int i = 1; i <= 512; ++i) keys += std::to_string(i * 0.125) + "\r" + std::to_string(i * 3.5) + "\ry";
  return keys;
}

void BM_TypeFiveHundredTwelvePoints(benchmark::State& state) {
  const std::string keys = FiveHundredTwelvePoints();
  for (auto _ : state) {
    platform::ScriptedBackend backend;
    backend.Type(keys);
    platform::Console console(backend);
    data::DataSet data;
    dialogs::KeyboardEntry(console, data);
    benchmark::DoNotOptimize(data.count);
  }
  state.counters["keys"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_TypeFiveHundredTwelvePoints)->Unit(benchmark::kMillisecond);

}  // namespace
