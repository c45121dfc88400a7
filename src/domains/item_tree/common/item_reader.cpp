/*
 * Converts and hands on objects until the consumer answers true; later ones are skipped
 * unconverted.
 */
#include "domains/item_tree/common/item_reader.h"

#include "domains/item_tree/common/convert.h"

namespace Gtob::Gxt {

void ItemReader::Consume(const Por::Unit& object) {
  if (!Stopped)
    TraceFailureOf([&] { Stopped = Consumer(Unit2Item(object)); });
}

}  // namespace Gtob::Gxt
