#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/held_manager.h"
#include "interfaces/disk.h"
#include "tests/support/reachable_service/reachable_service.h"
#include "tests/support/scoped_variable.h"

// A disk manager that holds a few basic disks and changes them as the planner asks. Every change
// numbers the groups and spaces anew, so an ID kept from before a change names nothing.

namespace Testing {

inline constexpr std::uint64_t MiB = 1ULL << 20;

struct ModelVolume {
  std::u16string Strid;
  std::uint64_t Start = 0;
  std::uint64_t Size = 0;
  std::uint64_t Used = 0;
  std::u16string Label = {};
  /// Another text that the disk manager takes for the same volume.
  std::u16string Alias = {};
  bool Primary = false;
  /// Its number on the disk, which it keeps while others come and go; 0 numbers it by its place in
  /// the disk's list, from 1, as the fixture is made.
  std::uint32_t Number = 0;
};

struct ModelDisk {
  std::u16string Strid;
  std::uint64_t Size = 0;
  std::u16string Style = u"PS_MBR";
  std::vector<ModelVolume> Volumes = {};
  /// The bytes of the disk's sector; the blocks of its file systems are as large.
  std::uint32_t SectorSize = 512;
};

/// One change that the planner asked for, with the space it named: a volume's strid, or "free@N"
/// for the unallocated space that starts N MiB into its disk.
struct Planned {
  std::string Call;
  std::u16string Target;
  std::optional<std::uint64_t> Offset;
  std::optional<std::uint64_t> Size;

  bool operator==(const Planned&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Planned& planned);

/// How the disk manager splits a stretch of free room of `bytes` in its answer to a call ("Apply",
/// "Delete", "ConvertDisk", or "" for the view first given): the sizes of the free spaces that it
/// lays there one right after another from the stretch's start, which together make the stretch.
/// docs/wire.md leaves the split to the service, each split on a sector boundary of the disk, and
/// bounds only the answer to a revision that moves a space to the start of the free space in front
/// of it: the free space then right in front holds at least half of the room there. Without one,
/// each stretch is one free space.
using FreeRoomSplit =
    std::function<std::vector<std::uint64_t>(std::string_view call, std::uint64_t bytes)>;

/// The zone's volume, labelled as the planner looks for it.
ModelVolume Zone(std::uint64_t start, std::uint64_t size);

class LayoutFixture {
public:
  explicit LayoutFixture(std::vector<ModelDisk> disks);

  /// The view as the disk manager would give it now.
  std::shared_ptr<DiskManagement::View> GetView() const;
  /// The ID that the space holding the volume, or starting at `start` MiB, has now.
  std::uint32_t IdOf(const std::u16string& strid) const;
  std::uint32_t FreeIdAt(std::size_t disk, std::uint64_t start) const;

  const std::vector<Planned>& GetPlan() const { return Plan; }
  const std::vector<DiskManagement::Context>& GetContexts() const { return Contexts; }
  const std::vector<ModelDisk>& GetDisks() const { return Disks; }
  /// Splits the free room so from the next answer on.
  void SplitFreeRoom(FreeRoomSplit split) { Split = std::move(split); }

  /// Views carry passwords, which are enciphered on their way.
  const ScopedVariable ObscurerKey{"HALVANE_OBSCURER_KEY", "0123456789abcDEF"};
  ReachableService Service;
  const DiskManagement::HeldManager DiskManager{Service.Connect()};

private:
  struct Found {
    std::size_t Disk = 0;
    /// Null for an unallocated space.
    const ModelVolume* Volume = nullptr;
    std::uint64_t Start = 0;
    std::uint64_t Size = 0;
  };
  std::optional<Found> FindSpace(std::uint32_t id) const;
  std::u16string NameOf(const Found& space) const;
  void Change(std::string_view call);
  void Apply(DiskManagement::Context& context);
  void Serve();

  std::vector<ModelDisk> Disks;
  std::uint32_t Revision = 1;
  FreeRoomSplit Split;
  /// The call that the layout answers.
  std::string LastCall;
  std::vector<Planned> Plan;
  /// The plan's lines, as the view carries them.
  std::vector<std::string> Lines;
  std::vector<DiskManagement::Context> Contexts;

public:
  /// The model of the view as the disk manager first gave it, which the planners change.
  DiskManagement::DiskModel View;
};

}  // namespace Testing
