// Reading a whole view through the Unix socket. The time includes the service's side.

#include <benchmark/benchmark.h>

#include "base/common/number_text.h"
#include "remoting/dml/client/remote_post_office.h"
#include "tests/support/fake_service/views/data_model.h"
#include "tests/support/reachable_service/reachable_service.h"

namespace {

// Rows differ by number: 7 gives a State of 2 and a Size of 7 MiB. The number is widened before
// the shift, since from 4096 on the result would not fit in 32 bits.
Por::Unit MakeRow(std::uint32_t number) {
  Por::Unit row = Por::Composite{{"ID", Common::Guid{number}},
                                 {"Name", u"Nightly backup " + Common::ToDecimalText(number)},
                                 {"Size", std::uint64_t{number} << 20},
                                 {"State", number % 5}};
  return std::move(row).AddTrait("Is", u"Archive");
}

// The service is filled and the office connected before the loop, so neither is timed.
void ReadWholeView(benchmark::State& state) {
  const auto count = static_cast<std::uint32_t>(state.range(0));
  Testing::ReachableService service;
  Fake::DataModel model(service);
  for (std::uint32_t number = 0; number < count; ++number)
    model.Add(MakeRow(number));
  const auto office = Dml::Client::CreateRemotePostOffice(service.Connect());

  for (auto _ : state) {
    // A view that came back short would look fast, so its size is checked in each pass.
    if (Dml::ReadWholeView(*office, Dml::MakeTypeViewSpec(u"Archive")).size() != count)
      return state.SkipWithError("rows are missing");
  }
  state.SetItemsProcessed(state.iterations() * count);
}

// CPU time is taken for the whole process, not only for the thread that runs the loop; rates
// follow the wall clock.
BENCHMARK(ReadWholeView)
    ->Arg(25'000)
    ->Arg(100'000)
    ->Arg(400'000)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
