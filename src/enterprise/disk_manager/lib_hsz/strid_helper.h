#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "enterprise/disk_manager/lib_hsz/disk_helper.h"
#include "interfaces/disk.h"

// Strids are the disk manager's own names of disks and volumes. Numeric IDs change whenever the
// layout of a view changes, strids do not, so the secure-zone planner follows disks and volumes by
// strid and asks the disk manager whether two texts name one object. A disk group is named by the
// strid of its first disk: its group strid.
//
// A failed ResolveStrids or GenerateStrids throws the disk manager's error: a search that could
// not ask is no search that found nothing.

namespace DiskManagement {

/// Searches the target computer as it was when the helper was made, and asks the disk manager about
/// the view as it is at the time of each call.
class TargetStridHelper : public TargetHelper {
public:
  /// Both must outlive the helper.
  TargetStridHelper(const DiskManager_Proxy& diskManager, std::shared_ptr<View>& view)
    : TargetHelper(view),
      Target(view ? view->Target : nullptr),
      CurrentView(view),
      Manager(diskManager) {}

  const std::shared_ptr<Computer>& GetSearchedComputer() const { return Target; }
  std::shared_ptr<View>& GetView() const { return CurrentView; }
  const DiskManager_Proxy& GetDiskManager() const { return Manager; }

private:
  std::shared_ptr<Computer> Target;
  std::shared_ptr<View>& CurrentView;
  const DiskManager_Proxy& Manager;
};

/// Equal texts name one object, and an empty text names none; the disk manager is asked only about
/// two different texts. A text that it cannot resolve names nothing.
bool AreSameObjects(const TargetStridHelper& helper, const std::u16string& a,
                    const std::u16string& b);

/// The strid of the disk or volume numbered `id` in the current view. None when the disk manager
/// answers with a list of another length.
std::optional<std::u16string> GenerateStrid(const TargetStridHelper& helper, std::uint32_t id);

bool FindSpaceByVolumeStrid(const TargetStridHelper& helper, const std::u16string& strid,
                            std::size_t& group, std::size_t& space);
/// A group without disks is never found.
bool FindGroupIndexByDiskStrid(const TargetStridHelper& helper, const std::u16string& groupStrid,
                               std::size_t& group);
std::shared_ptr<DiskGroup> FindGroupByDiskStrid(const TargetStridHelper& helper,
                                                const std::u16string& groupStrid);
/// False when the group does not exist or has no disk.
bool GetGroupDiskStrid(const TargetStridHelper& helper, std::size_t group, std::u16string& strid);
/// False when the group has no space numbered `id`, or the space has no volume.
bool GetSpaceVolumeStrid(const TargetStridHelper& helper, std::size_t group, std::uint32_t id,
                         std::u16string& strid);

}  // namespace DiskManagement
