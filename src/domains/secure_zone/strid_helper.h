#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "domains/disk_new_view/held_manager.h"
#include "domains/secure_zone/disk_helper.h"
#include "interfaces/disk.h"

// Strids are the disk manager's own names of disks and volumes. Numeric IDs change whenever the
// layout of a view changes, strids do not, so the secure-zone planner follows disks and volumes by
// strid and asks the disk manager whether two texts name one object. A disk group is named by the
// strid of its first disk: its group strid.
//
// A failed ResolveStrids or GenerateStrids throws the disk manager's error: a search that could
// not ask is no search that found nothing. So does an answer that cannot be right: a list of
// another length, an object of another strid or ID than the one asked in its place (both held by
// the requests, as their definitions declare), a strid left empty, two objects of the view that it
// takes for one, a group strid that leads to another group.

namespace DiskManagement {

/// Searches the target machine as it was when the helper was made, and asks the disk manager about
/// the model's view as it is at the time of each call.
class TargetStridHelper : public TargetHelper {
public:
  /// Both must outlive the helper.
  TargetStridHelper(const HeldManager& diskManager, DiskModel& view)
    : TargetHelper(view), CurrentView(view), Manager(diskManager) {}

  DiskModel& GetView() const { return CurrentView; }
  const HeldManager& GetDiskManager() const { return Manager; }

private:
  DiskModel& CurrentView;
  const HeldManager& Manager;
};

/// The IDs that a ResolveStrids answer gives the strids asked, in their order; none for a strid
/// that the disk manager does not resolve. The request has held the answer to one object in the
/// place of each strid asked, of that strid or of none (the disk manager need not send back what
/// it was sent).
std::vector<std::optional<std::uint32_t>> ResolvedIds(const std::list<Object>& answered);

/// The one of `candidates` that names the object that `strid` names, by its index: a candidate of
/// the same text does, and one that the disk manager resolves to the same ID. An empty text names
/// nothing, and a text that the disk manager does not resolve names only itself. All candidates of
/// other texts are asked about in one ResolveStrids. None where no candidate names it; two that do
/// throw Code::SameObject, which lists them.
std::optional<std::size_t> FindSameObject(const TargetStridHelper& helper,
                                          const std::u16string& strid,
                                          std::span<const std::u16string> candidates);

/// The index among `spaces` of the one whose volume the strid names, as FindSameObject finds it.
std::optional<std::size_t> FindVolumeSpace(const TargetStridHelper& helper,
                                           std::span<const ModelSpace> spaces,
                                           const std::u16string& strid);

/// The strids of the disks or volumes numbered `ids` in the current view, in one GenerateStrids,
/// whose request holds each object to the ID in its place. An object without a strid throws
/// Code::MalformedAnswer.
std::vector<std::u16string> GenerateStrids(const TargetStridHelper& helper,
                                           const std::vector<std::uint32_t>& ids);
std::u16string GenerateStrid(const TargetStridHelper& helper, std::uint32_t id);

/// The space whose volume the strid names, over all groups.
bool FindSpaceByVolumeStrid(const TargetStridHelper& helper, const std::u16string& strid,
                            std::size_t& group, std::size_t& space);
/// A group without disks is never found.
bool FindGroupIndexByDiskStrid(const TargetStridHelper& helper, const std::u16string& groupStrid,
                               std::size_t& group);
/// The group strid of the group: the strid of its first disk, which must lead back to the group.
/// A disk manager that takes it for another disk, or for none, throws Code::Contradiction, naming
/// both answers. False when the group does not exist or has no disk.
bool GetGroupDiskStrid(const TargetStridHelper& helper, std::size_t group, std::u16string& strid);
/// A group as a plan names it from one step to the next: by the strid of its first disk, which
/// must still lead to that disk, of that number.
struct GroupName {
  std::u16string Strid;
  std::uint64_t DiskNumber = 0;
};

/// GetGroupDiskStrid, with the number of the group's first disk.
bool GetGroupName(const TargetStridHelper& helper, std::size_t group, GroupName& name);
/// The index of the group that the name leads to in the current view. A disk manager that leads it
/// to no group, or to a group of another first disk, throws Code::Contradiction naming both of its
/// answers: the plan would go on with another disk's volumes, or with none.
std::size_t FindNamedGroup(const TargetStridHelper& helper, const GroupName& name);
/// False when the group has no space numbered `id`, or the space has no volume.
bool GetSpaceVolumeStrid(const TargetStridHelper& helper, std::size_t group, std::uint32_t id,
                         std::u16string& strid);

}  // namespace DiskManagement
