#include "domains/data_management/query_properties.h"

#include "data/por/array_utils.h"

namespace DMS {

void AddArchivePasswordProperty(Por::Unit& context, std::u16string_view password) {
  context.AddProperty("ArchivePassword", password);
}

void AddIncludeDeletedImmutableProperty(Por::Unit& context, bool include) {
  context.AddProperty("IncludeDeletedImmutable", include);
}

void AddArchiveTypeTagProperty(Por::Unit& context, const std::set<std::uint32_t>& archiveTypes) {
  if (!archiveTypes.empty())
    context.AddProperty("ArchiveTypeTag", Por::MakeArray(archiveTypes));
}

void AddCatalogServiceUriProperty(Por::Unit& context, std::u16string_view address) {
  context.AddProperty("CatalogServiceUri", address);
}

}  // namespace DMS
