#include "domains/data_management/item_keys.h"

#include "base/common/format.h"
#include "domains/item_tree/items/error_codes.h"
#include "files/uri/uri.h"
#include "messages/data_management.h"

namespace DMS {

using Gtob::Gxt::ItemKey;

ItemKey MakeVaultItemKey(std::u16string_view vault) {
  return {vault, VaultItemType};
}

ItemKey MakeSliceItemKey(std::u16string_view sliceUri) {
  return {sliceUri, SliceItemType};
}

ItemKey MakeDiskHostItemKey(std::u16string_view id) {
  return {id, DiskHostItemType};
}

ItemKey MakeSliceFileItemKey(std::u16string_view sliceUri, std::u16string_view path) {
  return {Common::Uri::FormatQuery(
              {{u"file", std::u16string(path)}, {u"slice", std::u16string(sliceUri)}}),
          DirItemType};
}

void RequireItemType(const ItemKey& key, std::string_view itemType) {
  if (key.GetItemType() != itemType)
    throw Common::Error(Gtob::Gxt::Code::UnsupportedItemType,
                        Format(Msg::UnsupportedItemType, key.GetItemType()));
}

std::u16string GetSliceUri(const ItemKey& key) {
  RequireItemType(key, SliceItemType);
  return key.GetLocalID();
}

}  // namespace DMS
