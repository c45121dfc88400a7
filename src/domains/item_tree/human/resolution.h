#pragma once

#include <string>
#include <utility>

#include "base/common/shown_value.h"
#include "domains/item_tree/common/hierarchy.h"

namespace Gtob::Human {

/// What all the jobs that look for one typed path share. It outlives them.
struct Resolution {
  const Gxt::Hierarchy& Tree;
  /// As typed, which the search follows, and as the line shows it, which every text of the
  /// search quotes.
  const Common::TypedValue Path;
  const Por::SharedUnit Context;
  const Gxt::ItemConsumer Consumer;
  /// Whether the search goes on after the first item, to hand over every one that answers.
  const bool Every = false;
  bool Found = false;

  /// Hands over an item that answers to the whole path, unless one has been already and the
  /// search wants only the first.
  void Deliver(Gxt::Item item) {
    if (!std::exchange(Found, true) || Every)
      Consumer(std::move(item));
  }

  bool IsDone() const { return Found && !Every; }
};

}  // namespace Gtob::Human
