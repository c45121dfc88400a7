#include "enterprise/managers/dms/item_attributes.h"

#include "enterprise/common/schema/unit_conversion.h"
#include "enterprise/managers/dms/item_keys.h"

namespace DMS {

using ArchiveManagement::ArchiveInfo;
using Gtob::Gxt::Item;

std::uint64_t GetSizeAttribute(const Item& file) {
  return file.FindAttribute<std::uint64_t>("Size").value_or(UnknownSize);
}

std::int64_t GetTimeAttribute(const Item& file) {
  return file.FindAttribute<std::int64_t>("Time").value_or(UnknownTime);
}

std::u16string GetRestorePathAttribute(const Item& file) {
  return file.FindAttribute<std::u16string>("RestorePath").value_or(u"");
}

ArchiveInfo GetArchiveInfo(const Item& archive) {
  RequireItemType(archive.ID, ArchiveItemType);
  if (!archive.Attributes)
    return {};
  return Por::Serialization::DeserializeFromUnit<ArchiveInfo>(*archive.Attributes);
}

}  // namespace DMS
