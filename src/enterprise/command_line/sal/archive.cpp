#include "enterprise/command_line/sal/archive.h"

#include "enterprise/command_line/sal/backup_uri.h"
#include "enterprise/command_support/host_api/item_provider.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/managers/dms/item_keys.h"
#include "messages/sal.h"

namespace Sal {

using namespace CommandLine;
using Gtob::Gxt::Item;

Slice Archive::GetSlice(std::u16string_view id) const {
  std::optional<Item> found;
  Browse([&](Item item) {
    if (GetBackupLocatorComponent(DMS::GetSliceUri(item.ID)) == id)
      found = std::move(item);
    return found.has_value();
  });
  if (!found)
    throw Common::Error(Code::BackupNotFound, Msg::BackupIdNotFound);
  return Slice(std::move(*found));
}

void Archive::GetSlices(const std::function<void(const SliceInfo&)>& consume) const {
  Browse([&](const Item& item) {
    consume(CreateSliceInfo(item));
    return false;
  });
}

void Archive::Browse(const Gtob::Gxt::ItemConsumer& consumer) const {
  Target.GetItemProvider().BrowseChildren(Key, Query, consumer).ThrowIfFailed();
}

}  // namespace Sal
