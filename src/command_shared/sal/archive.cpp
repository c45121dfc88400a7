#include "command_shared/sal/archive.h"

#include <vector>

#include "base/common/address_password.h"
#include "base/common/format.h"
#include "base/common/one_answer.h"
#include "command_shared/sal/backup_uri.h"
#include "command_shared/sal/slice_info.h"
#include "domains/data_management/item_keys.h"
#include "framework/host_api/channel_text.h"
#include "framework/host_api/item_provider.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/item_ids.h"
#include "framework/utils/string_utils.h"
#include "messages/sal.h"

namespace Sal {

using namespace CommandLine;
using Gtob::Gxt::Item;

Slice Archive::GetSlice(std::u16string_view id, const Common::ShownValue& shown,
                        const Common::ShownLine& line) const {
  std::vector<Item> found;
  Browse([&](Item item) {
    if (IsSameItemId(GetBackupLocatorComponent(GetBackupUri(item)), id))
      found.push_back(std::move(item));
    return false;
  });
  const Common::AnswerErrors errors{
      .Missing =
          [](std::u16string_view) {
            return Common::Error(Code::BackupNotFound, Msg::BackupIdNotFound);
          },
      .Ambiguous =
          [&](std::u16string_view, const std::vector<Item>& all) {
            std::vector<std::u16string> uris;
            for (const Item& each : all)
              uris.push_back(Common::MaskAddressPassword(GetBackupUri(each)));
            // The addresses are the service's, and may echo what the line keeps back.
            return Common::Error(
                Code::ArchiveAnswerContradicted,
                Common::Format(Msg::BackupIdAmbiguous, shown, ShowSent(line, Utils::Join(uris))));
          }};
  return Slice(Common::TheOne(std::move(found), id, errors));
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
