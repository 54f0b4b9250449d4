// What the renderer costs per flush: a full redraw and typical diffs (one
// field typed, one bar move). Each reports the bytes sent, so one run shows how
// much of a full redraw a diff costs. (bench/run measures the whole program.)
#include <benchmark/benchmark.h>

#include <string>

#include "console/screen.h"
#include "console/screen_renderer.h"

namespace korvane {
namespace {

Screen busy_screen() {
  Screen s;
  s.set_colours(15, 1);
  s.clear_screen();
  for (int row = 1; row <= 24; ++row) {
    s.set_colours(row % 16, row % 8);
    s.locate(row, 1);
    s.print_text(std::string(79, static_cast<char>('A' + row % 26)));
  }
  return s;
}

void full_redraw(benchmark::State& state) {
  const Screen s = busy_screen();
  ScreenRenderer r;
  std::size_t bytes = 0;
  for (auto _ : state) {
    r.invalidate();
    bytes = r.render(s).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(full_redraw);

// Renders one change after another onto a drawn screen; `change` gets the
// iteration number, so consecutive frames differ.
template <typename Change>
void diff_bench(benchmark::State& state, Change change) {
  Screen s = busy_screen();
  ScreenRenderer r;
  r.render(s);
  std::size_t bytes = 0;
  int n = 0;
  for (auto _ : state) {
    change(s, ++n);
    bytes = r.render(s).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

void field_typed(benchmark::State& state) {
  diff_bench(state, [](Screen& s, int n) {
    s.locate(17, 19);
    s.print_text(n % 2 ? "Jane Doe" : "John Roe");
  });
}
BENCHMARK(field_typed);

void bar_move(benchmark::State& state) {
  diff_bench(state, [](Screen& s, int n) {
    const bool down = n % 2;
    s.set_colours(14, 0);
    s.locate(down ? 3 : 4, 4);
    s.print_text(" New Sheet     ");
    s.set_colours(14, 1);
    s.locate(down ? 4 : 3, 4);
    s.print_text(" Print Sheet   ");
  });
}
BENCHMARK(bar_move);

}  // namespace
}  // namespace korvane

BENCHMARK_MAIN();
