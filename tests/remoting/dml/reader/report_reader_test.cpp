/*
 * Passes numbers through a chain of delegating readers and checks that each one reaches the
 * collector at its end exactly once.
 */
#include "remoting/dml/reader/report_reader.h"

#include <vector>

#include <gtest/gtest.h>

namespace Dml {
namespace {

struct Collector final : WrappedReportReader {
  void Consume(const Por::Unit& item) override { Items.push_back(item.As<std::uint32_t>()); }

  std::vector<std::uint32_t> Items;
};

TEST(ReportReaderDelegate, DeliversEachItemOnceToTheEndOfAChain) {
  Collector collector;
  std::unique_ptr<ReportReader> middle =
      std::make_unique<ReportReaderDelegate>(*collector.GetReader());
  ReportReaderDelegate outer(*middle);

  collector.GetReader()->Consume(1u);
  outer.Consume(2u);
  // The outer delegate was built from this one and must still deliver 3 after it is gone.
  middle.reset();
  outer.Consume(3u);

  EXPECT_EQ(collector.Items, (std::vector<std::uint32_t>{1, 2, 3}));
}

}  // namespace
}  // namespace Dml
