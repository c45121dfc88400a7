/*
 * Reads a whole static view synchronously, by collecting the shared items of an asynchronous one.
 */
#include "remoting/dml/post_office.h"

#include <utility>

#include "remoting/async/synchronizer.h"

namespace Dml {
namespace {

struct ItemCollector final : ReportReader {
  // Shares the item first, since the reference doesn't outlast the call.
  void Consume(const Por::Unit& item) override { ConsumeShared(Por::Share(item)); }
  void ConsumeShared(const Por::SharedUnit& item) override { Items.push_back(item); }

  std::vector<Por::SharedUnit> Items;
};

}  // namespace

std::vector<Por::SharedUnit> ReadWholeView(PostOffice& office, const ViewSpec& spec,
                                           const Core::EntryPoint& entryPoint) {
  const auto collector = std::make_shared<ItemCollector>();
  // Capturing by reference works because Run waits for the handler.
  const auto open = [&](Async::ActionHandler& handler) {
    return office.OpenStaticView(entryPoint, WithDefaultLimit(spec, NoLimit), collector, handler);
  };
  // Throws before the items are taken, so a failed view never yields a partial list.
  Async::Synchronizer().Run(open).ThrowIfFailed();
  return std::move(collector->Items);
}

}  // namespace Dml
