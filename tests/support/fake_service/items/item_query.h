#pragma once

#include <optional>
#include <string>
#include <vector>

#include "definitions/types/item_key/item_key.h"
#include "remoting/dml/view_spec.h"

namespace Fake {

/// What a view asks of an item tree.
struct ItemQuery {
  enum class Kind { Types, Items, Children };

  Kind Wants;
  /// The items, or the one parent.
  std::vector<Gtob::Gxt::ItemKey> Keys = {};
  /// Of the children, only those of this path element.
  std::optional<std::u16string> PathElement = {};
  /// The view's options: a composite.
  Por::Unit Context = Por::Composite();
};

/// Nothing for a view of anything else.
std::optional<ItemQuery> ReadItemQuery(const Dml::ViewSpec& view);

}  // namespace Fake
