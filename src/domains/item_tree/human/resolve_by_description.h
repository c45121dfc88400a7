#pragma once

#include <string>

#include "base/common/shown_value.h"
#include "domains/item_tree/common/hierarchy.h"

namespace Gtob::Human {

/// An item as a user names it.
struct ItemDescription {
  /// The word for its kind, such as "vm". "root" means a path from the root of the tree, or from
  /// the item that the context names as "FixedHumanRoot".
  std::u16string Protocol;
  /// The path as typed, which the search follows, and as the line shows it, which the search
  /// quotes in the description of its work and in its refusals.
  Common::TypedValue Path;
};

/// Which of the items that answer to a description are handed over.
enum class Matches {
  First,
  /// Each in the order found, one that the tree shows in two places twice: for telling whether
  /// the description names one item or several.
  Every,
};

/// Hands the first item that answers to the description to the consumer, whose answer is ignored.
///
/// If expert types answer to the protocol word, only they are asked. Otherwise the tree is walked
/// by the rules of each type that answers to it. The first attempt that fails ends the job. Finding
/// nothing is success, also for a word that no type answers to.
Async::JobPtr StartResolveItemByDescription(const Gxt::Hierarchy& hierarchy,
                                            const ItemDescription& description,
                                            const Por::SharedUnit& context,
                                            Gxt::ItemConsumer consumer,
                                            Async::ActionHandler& handler,
                                            Matches matches = Matches::First);

/// The same, and waits for the end. The consumer still runs on a worker thread.
[[nodiscard]] Common::Error ResolveItemByDescription(const Gxt::Hierarchy& hierarchy,
                                                     const ItemDescription& description,
                                                     const Por::SharedUnit& context,
                                                     const Gxt::ItemConsumer& consumer,
                                                     Matches matches = Matches::First);

}  // namespace Gtob::Human
