/*
 * Turns a disk layout into items of a tree. AddDiskItems builds a Computer from the layout and
 * hands it to an Adder, which adds each disk below the parent and the spaces of its basic group
 * below the disk; on a machine, the spaces of the dynamic groups then go below one root of their
 * own. Every key that the tree returns is gathered in Added, which becomes the result. The prefix
 * and the numbering must be set before the first item is added, and the counters run on across
 * disks and groups.
 */
#include "tests/support/fake_service/disks/disk_items.h"

#include <algorithm>

#include "base/common/text_conversion.h"
#include "definitions/types/disk/partition_style.h"

namespace Fake {

using DiskManagement::Computer;
using DiskManagement::DiskGroup;
using DiskManagement::Space;
using Por::Array;
using Por::Composite;
using Text = std::u16string;

namespace {

struct ItemTypes {
  std::string_view Disk;
  std::string_view Volume;
  std::string_view FreeSpace;
};

constexpr ItemTypes MachineTypes{"mms::disk::disk", "mms::disk::volume", "mms::disk::free_space"};
constexpr ItemTypes VmTypes{"mms::vm::disk", "mms::vm::volume", "mms::vm::free_space"};

Text Decimal(std::uint64_t value) {
  return Common::Utf8ToUtf16(std::to_string(value));
}

// Cuts the three characters of a known prefix, so "PS_MBR" becomes "MBR"; a code with neither
// prefix comes back whole.
Text HumanName(std::u16string_view code) {
  return Text(code.starts_with(u"PS_") || code.starts_with(u"FS_") ? code.substr(3) : code);
}

/// "System (C:)", "NTFS", ...
Text VolumeName(const DiskManagement::Volume& volume) {
  // The label wins over the type: an unlabelled NTFS volume with the letter D is named "NTFS
  // (D:)".
  Text name = volume.HumanName.empty() ? volume.TypeShort : volume.HumanName;
  if (!volume.Letter.empty())
    name += u" (" + volume.Letter + u":)";
  return name;
}

Composite SpaceAttributes(const Space& space) {
  // The start is that of the first piece, the size that of all the pieces, so for a volume in
  // several pieces the two do not describe one stretch of a disk. A space without a piece makes
  // at(0) throw. Free room has no volume and gets these two attributes alone.
  const DiskManagement::SubDisk& first = *space.SubDisks.at(0);
  Composite attributes{{"VolumeStart", first.Start}, {"VolumeSize", space.Size}};
  if (const auto& volume = space.SpaceVolume) {
    attributes.Set("VolumeNumber", volume->Number);
    attributes.Set("IsPrimary", volume->IsPrimary);
    attributes.Set("IsActive", volume->IsActive);
    attributes.Set("Letter", volume->Letter.empty() ? Text() : volume->Letter + u":");
    attributes.Set("DevicePath", volume->DevicePath);
    attributes.Set("Type", volume->TypeShort);
    attributes.Set("Guid", volume->VolumeGuid);
  }
  return attributes;
}

class Adder {
public:
  // Only references are kept: the tree, the computer and the types must outlive the Adder.
  Adder(ItemTree& tree, const Computer& computer, const ItemTypes& types)
    : Tree(tree), Machine(computer), Types(types) {}

  /// The disks and volumes of a virtual machine answer to the numbers that users type, "1" and
  /// "1-2", and their ids begin with the machine's: "<machine>@disk-1".
  void NameForVirtualMachine(const ItemTree::Key& machine) {
    Prefix = machine.GetLocalID() + u"@";
    Numbered = true;
  }

  void AddDisks(const ItemTree::Key& parent) {
    for (const auto& disk : Machine.Disks) {
      Composite attributes{{"DiskNumber", disk->NtNumber},
                           {"SectorSize", disk->SectorSize},
                           {"VolumeSize", disk->Size},
                           {"InterfaceType", disk->InterfaceType},
                           {"Type", HumanName(disk->BaseSchema)},
                           {"Guid", disk->DiskGuid}};
      if (Numbered)
        attributes.Set("AlternativeNames", Array{Decimal(disk->NtNumber)});
      const ItemTree::Key key = Add(parent, {Prefix + disk->Strid, Types.Disk},
                                    u"Disk " + Decimal(disk->NtNumber), std::move(attributes));
      // Dynamic groups are passed over here, as their volumes may lie on several disks and would
      // be listed under each; AddDynamicVolumes lists them once.
      for (const auto& group : Machine.Groups) {
        if (group->ID == disk->GroupID && !DiskManagement::PartitionStyle::IsDynamic(group->Scheme))
          AddSpaces(key, *group, disk->NtNumber);
      }
    }
  }

  void AddDynamicVolumes(const ItemTree::Key& parent) {
    std::vector<const DiskGroup*> dynamic;
    for (const auto& group : Machine.Groups) {
      if (DiskManagement::PartitionStyle::IsDynamic(group->Scheme))
        dynamic.push_back(group.get());
    }
    // Without a dynamic group the tree gets no root for them, rather than an empty one.
    if (dynamic.empty())
      return;
    // The one sector in which the dynamic spaces count: the largest of their groups' disks.
    std::uint32_t sector = 0;
    for (const DiskGroup* group : dynamic) {
      for (const auto& disk : group->Disks)
        sector = std::max(sector, disk->SectorSize);
    }
    const ItemTree::Key root = Add(parent, {u"dynamic_volumes", "mms::disk::volumes_root"},
                                   u"Dynamic volumes", Composite{{"SectorSize", sector}});
    for (const DiskGroup* group : dynamic)
      AddSpaces(root, *group);
  }

  std::vector<ItemTree::Key> Added;

private:
  ItemTree::Key Add(const ItemTree::Key& parent, ItemTree::Key key, std::u16string_view name,
                    Composite attributes) {
    // The key is handed back as a copy, since the next push_back may move the elements of Added.
    Added.push_back(Tree.Add(parent, std::move(key), name, std::move(attributes)));
    return Added.back();
  }

  /// `diskNumber` is that of a basic disk.
  void AddSpaces(const ItemTree::Key& parent, const DiskGroup& group,
                 std::uint32_t diskNumber = 0) {
    const bool dynamic = DiskManagement::PartitionStyle::IsDynamic(group.Scheme);
    for (const auto& space : group.Spaces) {
      Composite attributes = SpaceAttributes(*space);
      // The disk manager names the dynamic volumes by a count of its own, of volumes alone, which
      // is not the place by which the commands take them: listings must not show it.
      const std::uint32_t dynNumber = dynamic && space->SpaceVolume ? ++DynCount : 0;
      // FreeCount is not reset between disks: after two free spaces on the first disk, the first
      // one on the next ends in "-free-3". Prefix is not added, as the id is built on that of the
      // parent.
      if (!space->SpaceVolume) {
        Add(parent, {parent.GetLocalID() + u"-free-" + Decimal(++FreeCount), Types.FreeSpace},
            u"Unallocated", std::move(attributes));
        continue;
      }
      const Text name = VolumeName(*space->SpaceVolume);
      if (dynamic)
        attributes.Set("AlternativeNames", Array{name, u"Dyn" + Decimal(dynNumber)});
      else if (Numbered)
        attributes.Set("AlternativeNames",
                       Array{Decimal(diskNumber) + u"-" + Decimal(space->SpaceVolume->Number)});
      Add(parent, {Prefix + space->SpaceVolume->Strid, Types.Volume}, name, std::move(attributes));
    }
  }

  ItemTree& Tree;
  const Computer& Machine;
  const ItemTypes& Types;
  std::u16string Prefix;
  bool Numbered = false;
  std::uint32_t FreeCount = 0;
  std::uint32_t DynCount = 0;
};

}  // namespace

std::vector<ItemTree::Key> AddDiskItems(ItemTree& tree, const ItemTree::Key& parent,
                                        const DiskLayout& layout, DiskOwner owner) {
  const Computer computer = layout.Build();
  Adder adder(tree, computer, owner == DiskOwner::Machine ? MachineTypes : VmTypes);
  if (owner == DiskOwner::VirtualMachine)
    adder.NameForVirtualMachine(parent);
  adder.AddDisks(parent);
  if (owner == DiskOwner::Machine)
    adder.AddDynamicVolumes(parent);
  // Added is a member of a local object, not a local itself, so without the move the vector would
  // be copied.
  return std::move(adder.Added);
}

}  // namespace Fake
