/*
 * Computes the view that a disk conversion must give: a copy of the view sent, in which the disk
 * and a group holding it alone take the scheme asked. What the service chooses is then taken from
 * the answer, before the result is settled against it.
 */
#include "base/common/text_conversion.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/room_and_pieces.h"
#include "domains/disk_new_view/service_choices.h"

// A disk given another partition scheme.

namespace DiskManagement {

using namespace Detail;

namespace {

/// Whether the disk holds an MBR by then is the service's to tell, and how its free room is split.
constexpr Choice Converted[] = {{Chosen::HasMbr, Bound::Any},
                                {Chosen::FreeRoom, Bound::CoversTheRoom}};

}  // namespace

const std::span<const Choice> Detail::ConversionChoices = Converted;

Expectation ExpectationOf(const View& sent, const View& answered, const DiskConversion& change) {
  // Disk 2 and scheme "gpt" give the plan line "ConvertDisk 2 gpt".
  Expectation expected{
      .Asked = ChangeAsked(&sent, change),
      .Lines = {"ConvertDisk " + Decimal(change.Disk) + " " + Common::Utf16ToUtf8(change.Scheme)},
      .Implied = CopyOf(sent)};
  Computer* target = expected.Implied->Target.get();
  Disk* disk = FindDisk(target, change.Disk);
  // The copy then stays as sent, though the plan line is still expected; past here both targets
  // exist.
  if (!disk || !answered.Target)
    return expected;
  if (const Disk* there = FindDisk(answered.Target.get(), change.Disk))
    TakeDiskChoices(Converted, *disk, *there, {.Answered = *answered.Target});
  disk->BaseSchema = change.Scheme;
  CopyToGroups(*target, *disk);
  for (const auto& group : target->Groups) {
    // A group of several disks keeps its scheme, since only one of them is converted.
    if (!group || group->Disks.size() != 1 || !ListsDisk(*group, change.Disk))
      continue;
    group->Scheme = change.Scheme;
    for (const SpacePtr& space : group->Spaces) {
      space->PsType = change.Scheme;
      space->IsPartOfComposite = PartitionStyle::IsDynamic(change.Scheme);
    }
  }
  // Both rooms are empty because a conversion deletes and lays no volume.
  LayFreeRoom(*target, *sent.Target, *answered.Target, change.Disk, {}, {}, Converted);
  Settle(*target, *answered.Target, change.Disk);
  return expected;
}

}  // namespace DiskManagement
