#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"

namespace Gtob::Gxt {

/// The type of the root of the management server's tree.
inline constexpr std::string_view ManagementServerRootType = "hms::root";

/// What a service tells about one type of items.
struct ItemType {
  /// The name that the keys of such items carry.
  std::string ID;
  /// The types of their possible parents, each once. A type that nests, as folders do, lists
  /// itself.
  std::vector<std::string> ParentTypes;
  /// See resolution_properties.h. May be null.
  Por::SharedUnit Extensions;

  bool HasParentType(std::string_view name) const {
    return std::ranges::find(ParentTypes, name) != ParentTypes.end();
  }
};

/// Receives types one at a time. True asks the sender to stop.
using ItemTypeConsumer = std::function<bool(const ItemType&)>;

}  // namespace Gtob::Gxt
