#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domains/disk_new_view/new_view_hold.h"
#include "tests/support/fake_service/disks/answer_variants.h"
#include "tests/support/fake_service/disks/disk_plan.h"

// The changes that the tables of the hold run through it, each planned into a machine's view as
// the fake disk manager plans it: the perturbations of the correct answer, and the other correct
// answers. Each table lays out machines of its own, and names its fixtures; what a fixture of each
// kind is, and how its caller holds an answer, is written here once.

namespace DiskManagement::Table {

using ViewPtr = std::shared_ptr<View>;

inline constexpr std::uint32_t ViewId = 7;

/// A change as its caller holds it: the view sent, what was asked (and what the service answered
/// of its own arguments: an Apply's context, a mapping's checkpoints), and the correct answer.
struct Fixture {
  std::string Name;
  ViewPtr Sent;
  Fake::ChangeAsked Asked;
  View Answer;
  /// Whether the request left the sizes of the copies to the service.
  bool MayResize = false;
  /// Holds an answer, with what it answers of the change's own arguments, as the caller does.
  std::function<void(const ViewPtr& sent, ViewPtr answer, const Context& answered,
                     const std::vector<Checkpoint>& checkpoints)>
      HoldAnswer;

  /// Holds an answer that keeps the correct answer's own arguments.
  void Hold(ViewPtr answer) const;
};

/// The volume of the strid, or the free space on the disk (the first, or the one of the place
/// among its free spaces); a logic error where the machine has none.
std::uint32_t SpaceOf(const Computer& machine, std::u16string_view strid);
std::uint32_t SpaceOf(const View& view, std::u16string_view strid);
std::uint32_t FreeSpaceOn(const Computer& machine, std::uint32_t diskId, std::size_t place = 0);
std::uint32_t FreeSpaceOn(const View& view, std::uint32_t diskId, std::size_t place = 0);

/// The fixtures of each kind over a table's machine, and the backup that a source is set from:
/// disk 1 with boot, and disk 3 with data, of 30 MiB, of which so many bytes are free. Copies go
/// onto disk 3, a conversion converts disk 4 to GPT, and a mapping of volumes maps the backup's
/// data (vol-3-1) into free room, or, onto volumes, its boot (vol-1-1) onto the machine's.
class ChangeFixtures {
public:
  using Layout = Fake::DiskLayout (*)();

  constexpr ChangeFixtures(Layout machine, std::uint64_t dataFree)
    : Machine(machine), DataFree(dataFree) {}

  /// The machine's view opened, with the backup set as its source, or none.
  Fake::PlannedView Opened(bool withSource) const;

  Fixture Copy(std::string name, CopyDiskOptions options, std::uint32_t sourceDisk,
               bool withSource) const;
  Fixture Deletion(std::string name, std::u16string_view strid) const;
  /// An Apply of the context, which `complete` fills in from the view sent.
  Fixture Applied(std::string name, Fake::ChangeKind kind, bool withSource,
                  const std::function<Context(const View&)>& complete) const;
  Fixture Conversion() const;
  Fixture Sourcing() const;
  /// A setting, which the service answers with the view, with a source, as it was sent.
  template <typename Change>
  Fixture Set(std::string name, Change change, RestoreBackupOptions recovery = {}) const {
    return Setting(std::move(name), recovery,
                   [change](const ViewPtr& sent, ViewPtr answer, const Context&,
                            const std::vector<Checkpoint>&) {
                     Binding::ViewHold<View>::Hold(sent, std::move(answer), change);
                   });
  }
  Fixture DisksMapped() const;
  Fixture VolumesMapped(bool ontoVolumes) const;

private:
  Layout Machine;
  std::uint64_t DataFree;

  Fake::DiskLayout Backed() const;

  Fixture Setting(std::string name, const RestoreBackupOptions& recovery,
                  decltype(Fixture::HoldAnswer) hold) const;
};

/// A machine whose free room lies all in a dynamic group: disk 1 full with boot, and disks 2 and
/// 3 a dynamic group of pool (dyn-1, 20 MiB on disk 2 and 10 MiB on disk 3) and logs (dyn-2, 20
/// MiB on disk 2), the rest of both disks free.
Fake::DiskLayout DynamicMachine();

/// The fixtures of each kind that can touch a dynamic group, over `changes` of DynamicMachine: a
/// deletion of a volume of one piece and of a spanned one, a creation with and without size, a
/// revision, and a put into its free room and onto its spanned volume. (The fake disk manager maps
/// volumes only into the free room of basic disks.)
std::vector<std::function<Fixture()>> DynamicGroupFixtures(const ChangeFixtures& changes);

}  // namespace DiskManagement::Table
