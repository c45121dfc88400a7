#include "enterprise/managers/dms/query_properties.h"

#include "enterprise/common/por/array_utils.h"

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
