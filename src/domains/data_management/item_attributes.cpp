#include "domains/data_management/item_attributes.h"

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "data/schema/unit_conversion.h"
#include "domains/data_management/item_keys.h"
#include "domains/item_tree/items/error_codes.h"
#include "messages/data_management.h"

namespace DMS {

using ArchiveManagement::ArchiveInfo;
using Gtob::Gxt::Item;

namespace {

/// An item type whose attributes name the item by its key's local id.
struct OwnName {
  std::string_view ItemType;
  Por::Name Attribute;
  std::u16string_view Word;
};

constexpr OwnName OwnNames[] = {
    {ArchiveItemType, "ArchiveUri", u"archive"},
    {SliceItemType, "SliceUri", u"backup"},
};

}  // namespace

void RequireOwnName(const Item& item) {
  const std::string_view type = item.ID.GetItemType();
  for (const auto& [itemType, attribute, word] : OwnNames) {
    if (type != itemType)
      continue;
    const std::optional<std::u16string> named = item.FindAttribute<std::u16string>(attribute);
    const std::u16string& own = item.ID.GetLocalID();
    if (!named || named->empty() || *named == own)
      return;
    throw Common::Error(
        Gtob::Gxt::Code::ItemAnswerContradicted,
        Common::Format(Msg::ItemDescribedAsAnother, word, Common::MaskAddressPassword(own),
                       Common::MaskAddressPassword(*named)));
  }
}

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
