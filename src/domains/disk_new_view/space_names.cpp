/*
 * Builds two texts for a space: a key without the space's number, by which the view comparison
 * pairs renumbered spaces, and a message name that includes it.
 */
#include "domains/disk_new_view/space_names.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "messages/disk_new_view.h"

namespace DiskManagement {

std::string SpaceKey(const Space& space) {
  if (space.SpaceVolume)
    return "volume " + Common::Utf16ToUtf8(space.SpaceVolume->Strid);
  const SubDisk* first = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
  // A first piece on disk 2 at 2048 gives "free 2@2048"; spaces with no first piece all share
  // "free", so a key may match several.
  return first ? "free " + std::to_string(first->DiskID) + "@" + std::to_string(first->Start)
               : "free";
}

std::u16string SpaceName(const Space& space, Side machine) {
  using Common::Format;
  const SubDisk* first = space.SubDisks.empty() ? nullptr : space.SubDisks.front().get();
  const std::u16string name =
      space.SpaceVolume ? Format(Msg::NewViewItemVolume, space.SpaceVolume->Strid, space.ID)
                        : Format(Msg::NewViewItemFree, space.ID, first ? first->DiskID : 0,
                                 first ? first->Start : 0);
  // CompareItemOfViews selects an item by this exact text.
  return machine == Side::Target ? name : Format(Msg::NewViewItemOfSource, name);
}

}  // namespace DiskManagement
