// An expert is a type whose items the service finds by itself: the typed path is their local id.

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "domains/item_tree/human/resolution.h"

namespace Gtob::Human {

/// The expert types that answer to the word, in their order.
std::vector<std::string> FindExperts(std::u16string_view protocol, const Gxt::Hierarchy& hierarchy);

/// Asks for the item of that type, in the projection of the hierarchy's root if it has one. A
/// failure is nested in Code::ItemNotResolved, whose property "Path" holds the path.
Async::JobPtr ResolveThroughExpert(Resolution& resolution, std::string_view expert,
                                   Async::ActionHandler& handler);

}  // namespace Gtob::Human
