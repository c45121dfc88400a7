#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/disk.h"
#include "tests/support/fake_service/disks/disk_layout.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Fake {

/// Makes a fake service the disk manager of one machine, and show the machine's disks in its item
/// tree. It plans in its views as a disk manager does, and carries nothing out.
///
///     DiskLayout machine;
///     machine.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Size = 40 * MiB});
///     DiskManager disks(service, tree, model);
///     disks.SetMachine(machine);
///     disks.AddBackup(u"/srv/vault/B1", machine, u"secret");
///     ... run the client ...
///     const auto [view, context] = service.GetCalls(DiskManagement::DiskManager::Apply).at(0);
///
/// Each GetView opens a view of its own, numbered from 1, whose target is the machine (or the
/// backup that the identifier's slice URI names). In a view the target's disks keep the IDs 1,
/// 2, ...; its groups and spaces are numbered from 101 (see DiskLayout), and from 201, 301, ...
/// after each change, so that an ID kept from before fails. A source set from a backup has its
/// groups and spaces from 10001. Every reply carries the view whole, with what it planned in
/// `Script` (one line a change).
///
/// `Apply` with `Code` 1 makes a volume in the free space `TargetSpaceId`, `Offset` bytes from its
/// start and of `Size` bytes (the rest of the space when absent). With code 2 it moves the volume
/// to `Offset` bytes after the free space before it (or after its own start) and gives it `Size`.
/// Otherwise it puts the volume of `SourceSpaceId` (or the one there) into `TargetSpaceId`, of
/// `Size` when set: onto a volume, which keeps its place, names, letter and flags and takes the
/// source's file system and label, or as a new volume `Offset` bytes into a free space. A volume
/// put or moved takes the `FileSystemType`, label, letter and flags asked. Whatever it lays keeps
/// the bytes that its volume uses, every free space counts all of its bytes free, and a group
/// lists its disks with the pieces that the machine's list gives them. Each answers with
/// `ResultPartitionId`, the space's new ID; a context without a target changes nothing. `Delete`
/// frees a space, `ConvertDisk` gives a blank disk the scheme. `Analyse` lists the file systems
/// that the volume of `TargetSpaceId` may take: its own, and "FS_EXT3FS" for "FS_EXT2", "FS_FAT32"
/// for "FS_FAT16".
///
/// Patterns name disks by their number or strid, and volumes by a letter ("C" or "C:"), by
/// "oss_number#<disk>-<number>", by "<disk>-<position>", by strid, by their GUID in capitals or by
/// their number alone (the first volume of it). The automatic mappings give
/// one checkpoint for each source, aimed at the disk of its number, and at the volume of its
/// number there or else the disk's first free space. `Perform` reports 50 and 100 percent.
///
/// A service told to contradict itself with Contradiction::Unchanged answers every change that
/// plans into the target (all but SetSource, and an Apply that names no space) with the view that
/// it was sent, and plans nothing; with Contradiction::Reshaped it answers the change planned in a
/// view reshaped, in the ways of Reshaping one after the other; with Contradiction::PlusOne it
/// answers the change planned with one more beside it, a volume of a disk that the change leaves
/// alone and its plan line does not name deleted or halved in turn; with Contradiction::Perturbed
/// it answers each change with one of the perturbations of its answer (perturbations.h), each
/// change with another in turn, and tells it unless it is the service's own choice. Each tells a
/// note of what it did.
///
/// The items: "local_disks" below the root, its disks ("mms::disk::disk", named "Disk <n>") with
/// their volumes and free spaces ("Unallocated") and, for dynamic groups, the root of the dynamic
/// volumes; their local ids are the strids. A virtual machine shows its own in "mms::vm::*" items.
/// The rows hold one "MachineManagement::ThisMachine" with the ID MachineId. Safe on any thread;
/// copies share one state, and the service keeps one of its own.
/// How a new view may contradict the change that it answers: the last disk of the target
/// renumbered, the first and the last trading their numbers and strids, the last smaller or larger.
enum class Reshaping { Renumbered, Swapped, Smaller, Larger };

class DiskManager {
public:
  static constexpr Common::Guid MachineId =
      Common::MakeGuid("D15C0000-AAAA-BBBB-CCCC-000000000001");
  static constexpr Common::ErrorCode WrongPasswordCode = 0x40014;
  static constexpr Common::ErrorCode NoSuchViewCode = 0x40015;

  DiskManager(FakeService& service, ItemTree tree, DataModel model);

  /// Replaces the machine's layout, in later views and in the item tree.
  void SetMachine(const DiskLayout& layout);
  /// Shows the disks below a virtual machine's item.
  void ShowVirtualMachine(const ItemTree::Key& machine, const DiskLayout& layout);
  /// The layout inside a disk backup, which only its password opens.
  void AddBackup(const std::u16string& sliceUri, DiskLayout layout,
                 const std::u16string& password = {});

  /// Has CopyDisk plan the copy in the view too, as the disk manager of a machine does: the target
  /// disk takes the scheme and the volumes of the source disk, which is the view's source's, or
  /// the target's own in a view without a source. A copy of the MBR alone changes no volume. A
  /// copy fails with what `refuse` answers its options, where that is an error.
  void ServeCopyDisk(
      FakeService& service,
      std::function<Common::Error(const DiskManagement::CopyDiskOptions&)> refuse = {});

  /// Numbers the target's groups and spaces from 101 after every change too, as a disk manager
  /// may: an ID kept from before a change then names whichever space has it now.
  void ReuseIds();

  /// Changes each view that the service hands out, its target and its source, before it goes:
  /// a disk manager whose answers contradict its own layout. What it plans stays with the layout.
  void AlterViews(std::function<void(DiskManagement::View&)> change);

  /// Answers every change that plans into the target so from now on, as Contradiction::Reshaped
  /// does but always in the one way.
  void ReshapeChanges(Reshaping how);

  /// Answers every change from now on with another correct answer than its own, taking another
  /// of the choices that the documents leave to the service at each change (see OtherChoices),
  /// and keeps what it answered as the view's state, which its later changes and the layout
  /// that FindPlannedLayout gives start from; it then takes the client's requests as naming
  /// what it answered.
  /// With `only`, none but the choices for which it holds ("<choice>, <how>", as
  /// "how the free room is split, each stretch in two free spaces"), at every change that one
  /// fits.
  void AnswerWithOtherChoices(std::function<bool(const std::string&)> only = {});
  /// Answers every change from now on as AnswerWithOtherChoices does, leaving `bytes` at the end of
  /// each stretch of free room of the disks that it touches in a free space of their own (of 0
  /// bytes where `bytes` is 0): right in front of a volume or the zone that a revision moved to
  /// the start of the free space in front of it, where the documents bound the free space there
  /// to half of the room, so that no move ends. With `also`, the choices for which it holds too,
  /// as AnswerWithOtherChoices takes them.
  void AnswerLeavingAtEachStretchEnd(std::uint64_t bytes,
                                     std::function<bool(const std::string&)> also = {});
  /// The names of the answers chosen so since the last time.
  std::vector<std::string> TakeOtherChoices();

  /// The view as the service holds it now; null when there is none of the ID.
  std::shared_ptr<DiskManagement::View> FindView(std::uint32_t id) const;
  /// The target's layout with the changes that the view has planned; none without the view.
  std::optional<DiskLayout> FindPlannedLayout(std::uint32_t viewId) const;

private:
  class State;

  ItemTree Tree;
  std::shared_ptr<State> Shared;
};

/// Puts before the disks of the computer one more of the number, with another ID, of the size
/// and without volumes: a twin of the disk that has the number, if one does.
void AddTwinDisk(DiskManagement::Computer& computer, std::uint32_t number, std::uint32_t id,
                 std::uint64_t size);
/// Gives the disk of the ID the signature, on the machine's list and on every group's copy of it
/// alike, as a disk manager that signs it so answers.
void SignDisk(DiskManagement::Computer& computer, std::uint32_t id, std::uint32_t signature);
/// Puts a volume of the number, in a space of the ID, on the disk of the number: in its group,
/// right before the volume that has that number, or first. Its strid is "twin-<ID>".
void AddTwinVolume(DiskManagement::Computer& computer, std::uint32_t diskNumber,
                   std::uint32_t number, std::uint32_t spaceId);

/// Makes ResolveStrids of the service find the disks and volumes of the view's source, which a
/// backup's layout sets, in place of those of its target.
void ResolveStridsInSource(FakeService& service);

}  // namespace Fake
