#pragma once

#include <cstdint>
#include <set>
#include <string_view>

#include "data/por/unit.h"

// The settings that the data-management service reads from a provider context, which is a
// composite.

namespace DMS {

void AddArchivePasswordProperty(Por::Unit& context, std::u16string_view password);
void AddIncludeDeletedImmutableProperty(Por::Unit& context, bool include);
/// Restricts a listing to archives of the types. An empty set adds nothing.
void AddArchiveTypeTagProperty(Por::Unit& context, const std::set<std::uint32_t>& archiveTypes);
/// The host and port of the catalog service.
void AddCatalogServiceUriProperty(Por::Unit& context, std::u16string_view address);

}  // namespace DMS
