#include "command_shared/sal/archive.h"

#include <vector>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "command_shared/sal/backup_uri.h"
#include "command_shared/sal/slice_info.h"
#include "domains/data_management/item_keys.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/string_utils.h"
#include "messages/sal.h"

namespace Sal {

using namespace CommandLine;
using Gtob::Gxt::Item;

Slice Archive::GetSlice(std::u16string_view id, const Common::ShownValue& shown) const {
  std::vector<Item> found;
  Browse([&](Item item) {
    if (IsSameItemId(GetBackupLocatorComponent(GetBackupUri(item)), id))
      found.push_back(std::move(item));
    return false;
  });
  const Common::AnswerErrors errors{
      .Missing =
          [](const Common::ShownValue&) {
            return Common::Error(Code::BackupNotFound, Msg::BackupIdNotFound);
          },
      .Ambiguous =
          [](const Common::ShownValue& asked, const std::vector<Item>& all) {
            std::vector<std::u16string> uris;
            for (const Item& each : all)
              uris.push_back(Common::MaskAddressPassword(GetBackupUri(each)));
            // The id asked as the line shows it, and the addresses that the service answered.
            return std::move(
                Common::Error(Code::ArchiveAnswerContradicted,
                              Common::Format(Msg::BackupIdAmbiguous, asked, Utils::Join(uris)))
                    .SetSent());
          }};
  return Slice(Common::TheOne(std::move(found), shown, errors));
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
