// The views that select items. They have no options; provider_context.h adds those.

#pragma once

#include <span>
#include <string_view>

#include "definitions/types/item_key/item_key.h"
#include "remoting/dml/view_spec.h"

namespace Gtob::Gxt {

namespace Query::Patterns {

/// Selects every item.
Por::Unit ItemPattern();
/// Selects the items that have the key among their parents.
Por::Unit ChildrenPattern(const ItemKey& parent);

Dml::ViewSpec ItemSpec(const ItemKey& key);
Dml::ViewSpec ItemListSpec(std::span<const ItemKey> keys);
Dml::ViewSpec ChildrenSpec(const ItemKey& parent);
Dml::ViewSpec ChildSpec(const ItemKey& parent, std::u16string_view pathElement);

}  // namespace Query::Patterns

/// Selects the root of the tree.
Dml::ViewSpec VirtualRootSpec();

}  // namespace Gtob::Gxt
