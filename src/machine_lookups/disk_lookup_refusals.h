#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/common/format.h"
#include "base/common/messages.h"
#include "base/common/one_answer.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "machine_lookups/disk_volume_lookup.h"

// The refusals of the disk and volume lookup (disk_volume_lookup.h) where more than one item
// answers to what the user named, and the names by which they list the disks and volumes found.

namespace CommandLine::Detail {

/// "2-1 (E) in space 106": where a volume is, as `list disks` names it, and the service's ID; "free
/// space in space 107" for a space without a volume.
std::u16string DescribeVolume(const ModelSpace& space);

/// The one disk or space that was found for what the user named; none when none was. Two or more
/// are refused, each of them listed as `describe` has it, in the text `ambiguous` of what was
/// named and that list: the action would meet one that the user may not have meant.
template <typename Item, typename Named, typename Describe>
std::optional<Item> OneOf(std::vector<Item> found, Common::MessageId ambiguous, const Named& named,
                          Describe describe) {
  const auto several = [&](const Named&, const std::vector<Item>& all) {
    std::vector<std::u16string> listed;
    for (const Item& each : all)
      listed.push_back(describe(each));
    return Common::Error(Code::InvalidArgument, Format(ambiguous, named, Utils::Join(listed)));
  };
  return Common::AtMostOne(std::move(found), named, several);
}

/// Spaces, each listed as `list disks` names it.
FoundSpace OneVolumeOf(const std::vector<ModelSpace>& found, std::u16string_view named);

/// The one disk of the ID, or none. Two are refused: the disk manager would be sent an ID that
/// leads to either, whichever the user named.
FoundDisk OneDiskOfId(const ModelMachine& machine, std::uint32_t diskId);

}  // namespace CommandLine::Detail
