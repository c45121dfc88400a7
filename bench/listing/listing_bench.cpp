// "list activities" from the start of the program to its end. The time includes the service's side.

#include <algorithm>

#include <benchmark/benchmark.h>

#include "tests/cli/support/cli_test.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace {

using Por::Composite;

Por::Unit MakeActivity(std::uint32_t number) {
  const std::int64_t start = 1'700'000'000 + number * 600;
  Por::Unit row =
      Composite{{"ID", Common::Guid{number}},
                {"Name", u"Backing up files"},
                {"State", 5u},
                {"Details", Composite{{"Specific", u"Business"},
                                      {"MachineName", u"fileserver"},
                                      {"Sources", Por::Array{Composite{{"ItemPath", u"/home"}}}}}},
                {"Period", Composite{{"StartTime", start}, {"FinishTime", start + 90}}},
                {"Progress", Composite{{"Current", 100u}, {"Total", 100u}}},
                {"CompletionResult", Common::Error()}};
  return std::move(row).AddTrait("Is", u"Tol::History::Plain::Activity");
}

void ListActivities(benchmark::State& state, const char* output) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  Testing::ReachableService service;
  Fake::DataModel model(service);
  for (std::uint32_t number = 0; number < count; ++number)
    model.Add(MakeActivity(number));
  const std::string program = Testing::GetBuiltFile("bin/halvcmd");

  for (auto _ : state) {
    const auto run = Testing::Process({program, "list", "activities", output}, "/").Wait();
    if (run.Status != 0 || std::ranges::count(run.Out, '\n') < count)
      return state.SkipWithError("rows are missing");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void Configure(benchmark::internal::Benchmark* benchmark) {
  benchmark->Arg(10'000)->UseRealTime()->Unit(benchmark::kMillisecond);
}

BENCHMARK_CAPTURE(ListActivities, Formatted, "--output=formatted")->Apply(Configure);
BENCHMARK_CAPTURE(ListActivities, Raw, "--output=raw")->Apply(Configure);

}  // namespace
