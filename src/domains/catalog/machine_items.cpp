#include "domains/catalog/machine_items.h"

namespace GctCatalogItemProvider {

Gtob::Gxt::ItemKey LocalDisksKey() {
  return {u"local_disks", DisksRootItemType};
}

Gtob::Gxt::ItemKey MakeItemKeyFromGuid(std::string_view itemType, const Common::Guid& id) {
  return {Common::GuidToText(id), itemType};
}

std::optional<Common::Guid> GetGuidFromLocalId(const Gtob::Gxt::ItemKey& key) {
  const std::u16string_view localID = key.GetLocalID();
  const std::size_t separator = localID.find(u'@');
  if (separator == std::u16string_view::npos)
    return std::nullopt;
  return Common::GuidFromString(localID.substr(0, separator)).value_or(Common::Guid());
}

}  // namespace GctCatalogItemProvider
