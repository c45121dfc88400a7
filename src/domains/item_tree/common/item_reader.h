#pragma once

#include "base/common/trace.h"
#include "domains/item_tree/items/item.h"
#include "remoting/dml/reader/report_reader.h"

namespace Gtob::Gxt {

/// Runs the handling of one object of a view, whose failure is traced and spares the others.
template <class Handling>
void TraceFailureOf(const Handling& handling) {
  try {
    handling();
  } catch (const Common::Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
  }
}

/// Hands the objects of a view to a consumer, as items, until it asks to stop.
class ItemReader final : public Dml::ReportReader {
public:
  explicit ItemReader(ItemConsumer consumer) : Consumer(std::move(consumer)) {}

  void Consume(const Por::Unit& object) override;

private:
  const ItemConsumer Consumer;
  bool Stopped = false;
};

}  // namespace Gtob::Gxt
