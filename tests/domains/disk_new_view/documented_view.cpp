#include "tests/domains/disk_new_view/documented_view.h"

#include <algorithm>
#include <bit>
#include <map>
#include <set>
#include <tuple>

#include "base/common/guid.h"
#include "base/common/text_conversion.h"
#include "data/schema/unit_conversion.h"

namespace DiskManagement::Table {
namespace {

using Piece = std::tuple<std::uint32_t, std::uint64_t, std::uint64_t>;

/// A file system's used blocks: its blocks less its free ones (none where those are more).
std::uint64_t UsedBlocks(const FileSystem* system) {
  return system ? system->BlockCount - std::min(system->FreeBlockCount, system->BlockCount) : 0;
}

/// What a volume uses: the larger of what its free bytes say (its size less them) and what its
/// file system's used blocks say in bytes.
std::uint64_t UsedBytes(const Space& space) {
  const FileSystem* system =
      space.SpaceVolume ? space.SpaceVolume->VolumeFileSystem.get() : nullptr;
  return std::max(space.Size - std::min(space.FreeSpace, space.Size),
                  system ? UsedBlocks(system) * system->BlockSize : 0);
}

std::string Named(const Space& space) {
  return space.SpaceVolume ? "volume '" + Common::Utf16ToUtf8(space.SpaceVolume->Strid) + "'"
                           : "free space " + std::to_string(space.ID);
}

class Faults {
public:
  std::vector<std::string> Found;

  template <typename Value>
  void Expect(const std::string& item, const std::string& field, const Value& answered,
              const Value& documented) {
    if (answered != documented)
      Found.push_back(item + ", " + field + ": answered " + std::to_string(answered) +
                      ", the docs give " + std::to_string(documented));
  }

  void Fault(const std::string& item, const std::string& what) {
    Found.push_back(item + ": " + what);
  }

  /// A disk lays its spaces on its own pieces, and its groups list it as it is.
  void OfMachine(const Computer& machine, const std::string& side) {
    std::map<std::uint32_t, std::multiset<Piece>> pieces;
    for (const auto& group : machine.Groups) {
      for (const auto& space : group ? group->Spaces : decltype(group->Spaces)()) {
        if (!space)
          continue;
        const std::string item = side + " " + Named(*space);
        std::uint64_t size = 0;
        for (const auto& piece : space->SubDisks) {
          size += piece->Size;
          pieces[piece->DiskID].insert({piece->DiskID, piece->Start, piece->Size});
        }
        // A space is as large as its pieces; every byte of a free space is free, and no space has
        // more free bytes than bytes.
        Expect(item, "Size", space->Size, size);
        if (!space->SpaceVolume)
          Expect(item, "FreeSpace", space->FreeSpace, space->Size);
        else if (space->FreeSpace > space->Size)
          Fault(item, "FreeSpace " + std::to_string(space->FreeSpace) + " above its Size " +
                          std::to_string(space->Size));
        if (const FileSystem* system =
                space->SpaceVolume ? space->SpaceVolume->VolumeFileSystem.get() : nullptr)
          OfFileSystem(item, *space, *system);
      }
    }
    for (const auto& disk : machine.Disks) {
      std::multiset<Piece> own;
      for (const auto& piece : disk->SubDisks)
        own.insert({piece->DiskID, piece->Start, piece->Size});
      if (own != pieces[disk->ID])
        Fault(side + " disk " + std::to_string(disk->ID),
              "SubDisks are not the pieces that its spaces have on it");
      for (const auto& group : machine.Groups) {
        for (const auto& copy : group->Disks) {
          if (!copy || copy->ID != disk->ID)
            continue;
          const std::string item = side + " group " + std::to_string(group->ID) +
                                   "'s copy of disk " + std::to_string(disk->ID);
          std::multiset<Piece> listed;
          for (const auto& piece : copy->SubDisks)
            listed.insert({piece->DiskID, piece->Start, piece->Size});
          if (listed != own)
            Fault(item, "SubDisks are not the disk's own");
          Expect(item, "NTSignature", copy->NTSignature, disk->NTSignature);
          Expect(item, "HasMbr", copy->HasMbr, disk->HasMbr);
          if (copy->BaseSchema != disk->BaseSchema)
            Fault(item, "BaseSchema is not the disk's");
        }
      }
    }
  }

  /// A value that the service chooses inside its bounds.
  void Within(const std::string& item, const std::string& field, std::uint64_t answered,
              std::uint64_t least, std::uint64_t most) {
    if (answered < least || answered > most)
      Fault(item, field + " " + std::to_string(answered) + ", the docs give " +
                      std::to_string(least) + " to " + std::to_string(most));
  }

  /// A file system laid from S's: its names for people and every field that no count or label
  /// holds are S's; with `counts`, its block size too (its counts follow, as the rest holds).
  void OfFileSystemFrom(const std::string& item, const FileSystem& laid, const FileSystem& from,
                        bool counts) {
    FileSystem expected = from;
    expected.Label = laid.Label;
    expected.Size = laid.Size;
    expected.BlockCount = laid.BlockCount;
    expected.FreeBlockCount = laid.FreeBlockCount;
    if (!counts)
      expected.BlockSize = laid.BlockSize;
    if (Por::Serialization::SerializeToUnit(expected) != Por::Serialization::SerializeToUnit(laid))
      Fault(item, "SpaceVolume.VolumeFileSystem is not S's (" + Common::Utf16ToUtf8(from.FSType) +
                      ", blocks of " + std::to_string(from.BlockSize) +
                      ") in a field that the docs give as S's");
  }

  /// A file system is as large as its volume, counts it in its blocks, and has no more free
  /// blocks than blocks.
  void OfFileSystem(const std::string& item, const Space& space, const FileSystem& system) {
    Expect(item, "SpaceVolume.VolumeFileSystem.Size", system.Size, space.Size);
    if (system.BlockSize)
      Expect(item, "SpaceVolume.VolumeFileSystem.BlockCount", system.BlockCount,
             system.Size / system.BlockSize);
    if (system.FreeBlockCount > system.BlockCount)
      Fault(item, "FreeBlockCount " + std::to_string(system.FreeBlockCount) +
                      " above its BlockCount " + std::to_string(system.BlockCount));
  }

  /// No two volumes of the machine carry one name; a strid is never empty.
  void OfNames(const Computer& machine) {
    std::map<std::string, std::map<std::string, std::string>> seen;
    const auto once = [&](const std::string& field, const std::string& value,
                          const std::string& item) {
      if (value.empty())
        return;
      const auto [at, added] = seen[field].emplace(value, item);
      if (!added)
        Fault(item, field + " " + value + ", which " + at->second + " carries too");
    };
    for (const auto& group : machine.Groups) {
      for (const auto& space : group->Spaces) {
        const Volume* volume = space->SpaceVolume.get();
        if (!volume)
          continue;
        const std::string item = "target " + Named(*space);
        if (volume->Strid.empty())
          Fault(item, "an empty Strid");
        once("SpaceVolume.Strid", Common::Utf16ToUtf8(volume->Strid), item);
        if (volume->VolumeGuid != Common::Guid{})
          once("SpaceVolume.VolumeGuid", Common::GuidToString(volume->VolumeGuid), item);
        once("SpaceVolume.DevicePath", Common::Utf16ToUtf8(volume->DevicePath), item);
        once("SpaceVolume.DeviceName", Common::Utf16ToUtf8(volume->DeviceName), item);
        once("MountStrid", Common::Utf16ToUtf8(space->MountStrid), item);
      }
    }
  }

  /// The fields of the volume that an Apply lays that the documents' table of fields gives from
  /// the request, T (the space asked, as sent) and S (the source, as sent), by the way that it is
  /// laid: each but the service's choices, the pieces and the counts, which the rest of the check
  /// holds.
  void OfLaidVolume(const Context& asked, const Space& was, const Space* source, const Space& laid,
                    bool mapped = false) {
    // A revision and a put onto a volume lay T again; a creation and a put into free room lay a
    // volume anew.
    const bool onto = was.SpaceVolume != nullptr;
    const bool revised = onto && !source;
    const Volume& volume = *laid.SpaceVolume;
    const Volume* target = was.SpaceVolume.get();
    const Volume* from = source && source->SpaceVolume ? source->SpaceVolume.get() : nullptr;
    const std::string item = "the volume laid, " + Named(laid);
    // Where nothing asks it: the content (label, file system) T's in a revision and S's in a put;
    // the identity (letter, flags, the rest) T's where T is laid again and S's into free room; a
    // creation's none, which is empty.
    const Volume* content = revised ? target : from;
    const Volume* kept = onto ? target : from;
    const auto text = [&](const std::string& field, const std::u16string& answered,
                          const std::u16string& documented) {
      if (answered != documented)
        Fault(item, field + " '" + Common::Utf16ToUtf8(answered) + "', the docs give '" +
                        Common::Utf16ToUtf8(documented) + "'");
    };
    const auto flag = [&](const std::string& field, bool answered, const std::optional<bool>& ask,
                          const Volume* of, bool Volume::*member) {
      const bool documented = ask ? *ask : of ? of->*member : false;
      if (answered != documented)
        Fault(item, field + " " + (answered ? "true" : "false") + ", the docs give " +
                        (documented ? "true" : "false"));
    };
    // The label: asked, else T's in a revision, S's in a put, and empty of a creation.
    const std::u16string label = asked.Label ? *asked.Label
                                 : revised   ? was.DisplayName
                                 : source    ? source->DisplayName
                                             : std::u16string();
    text("DisplayName", laid.DisplayName, label);
    text("SpaceVolume.HumanName", volume.HumanName,
         asked.Label ? *asked.Label
         : content   ? content->HumanName
                     : std::u16string());
    // Letter and flags: asked, else as kept.
    text("SpaceVolume.Letter", volume.Letter,
         asked.Letter ? std::u16string(1, static_cast<char16_t>(*asked.Letter))
         : kept       ? kept->Letter
                      : std::u16string());
    flag("SpaceVolume.IsActive", volume.IsActive, asked.Active, kept, &Volume::IsActive);
    flag("SpaceVolume.IsBoot", volume.IsBoot, asked.Boot, kept, &Volume::IsBoot);
    flag("SpaceVolume.IsSystem", volume.IsSystem, asked.System, kept, &Volume::IsSystem);
    if (asked.Primary || kept)
      flag("SpaceVolume.IsPrimary", volume.IsPrimary, asked.Primary, kept, &Volume::IsPrimary);
    // Where it lies and is mounted.
    text("PsType", laid.PsType, was.PsType);
    Expect(item, "IsPartOfComposite", laid.IsPartOfComposite, was.IsPartOfComposite);
    Expect(item, "MountID", laid.MountID, onto ? was.MountID : std::uint16_t{0});
    if (onto) {
      text("MountStrid", laid.MountStrid, was.MountStrid);
      text("SpaceVolume.Strid", volume.Strid, target->Strid);
      if (volume.VolumeGuid != target->VolumeGuid)
        Fault(item, "SpaceVolume.VolumeGuid " + Common::GuidToString(volume.VolumeGuid) +
                        ", the docs give " + Common::GuidToString(target->VolumeGuid));
      text("SpaceVolume.DevicePath", volume.DevicePath, target->DevicePath);
      text("SpaceVolume.DeviceName", volume.DeviceName, target->DeviceName);
      Expect(item, "SpaceVolume.Number", volume.Number, target->Number);
      Expect(item, "SpaceVolume.SectorSize", volume.SectorSize, target->SectorSize);
    }
    // The rest of the volume: T's onto a volume and in a revision, S's into free room, empty of a
    // creation.
    const Volume none;
    const Volume& other = kept ? *kept : none;
    text("SpaceVolume.VolumeLayoutType", volume.VolumeLayoutType, other.VolumeLayoutType);
    text("SpaceVolume.State", volume.State, other.State);
    text("SpaceVolume.TypeLong", volume.TypeLong, other.TypeLong);
    if (volume.MountPoints != other.MountPoints)
      Fault(item, "SpaceVolume.MountPoints are not as the docs give them");
    if (volume.HiddenType != other.HiddenType)
      Fault(item, "SpaceVolume.HiddenType is not as the docs give it");
    Expect(item, "SpaceVolume.MountVolumeID", volume.MountVolumeID, other.MountVolumeID);
    if (volume.UniqueID != other.UniqueID || volume.FriendlyName != other.FriendlyName ||
        volume.GptPartitionType != other.GptPartitionType ||
        volume.IsFileVaultLocked != other.IsFileVaultLocked ||
        volume.Encryption != other.Encryption)
      Fault(item,
            "an optional field of the volume (UniqueID, FriendlyName, GptPartitionType, "
            "IsFileVaultLocked, Encryption) is not as the docs give it");
    // Its size: asked; else T's, and of a put into free room S's, or the room less the offset.
    if (asked.Size)
      Expect(item, "Size", laid.Size, *asked.Size);
    else if (onto)
      Expect(item, "Size", laid.Size, was.Size);
    else if (source && mapped)
      Within(item, "Size", laid.Size, UsedBytes(*source), std::min(source->Size, was.Size));
    else if (source)
      Expect(item, "Size", laid.Size,
             std::min(source->Size, was.Size - std::min(was.Size, asked.Offset.value_or(0))));
    // Laid into free room, it lies inside the free space asked.
    if (!onto && was.SubDisks.size() == 1) {
      const SubDisk& room = *was.SubDisks.front();
      const bool inside =
          laid.SubDisks.size() == 1 && laid.SubDisks[0]->DiskID == room.DiskID &&
          laid.SubDisks[0]->Start >= room.Start &&
          laid.SubDisks[0]->Start + laid.SubDisks[0]->Size <= room.Start + room.Size;
      if (!inside)
        Fault(item, "SubDisks are not one piece inside the free space asked, " +
                        std::to_string(room.Start) + " to " +
                        std::to_string(room.Start + room.Size) + " of disk " +
                        std::to_string(room.DiskID));
    }
    // A put's names for people and the rest of its file system are S's, where none is asked.
    if (from && !asked.FileSystemType) {
      text("SpaceVolume.TypeShort", volume.TypeShort, from->TypeShort);
      if (volume.VolumeFileSystem && from->VolumeFileSystem)
        OfFileSystemFrom(item, *volume.VolumeFileSystem, *from->VolumeFileSystem, false);
    }
    // Its file system's kind: asked, else T's in a revision, S's in a put.
    const FileSystem* system = volume.VolumeFileSystem.get();
    const FileSystem* before = content ? content->VolumeFileSystem.get() : nullptr;
    if (system && (asked.FileSystemType || before))
      text("SpaceVolume.VolumeFileSystem.FSType", system->FSType,
           asked.FileSystemType ? *asked.FileSystemType : before->FSType);
    if (system)
      text("SpaceVolume.VolumeFileSystem.Label", system->Label, volume.HumanName);
    if (!system && (asked.FileSystemType || before))
      Fault(item, "no file system, where the docs give one");
    // Where the service lays its file system (all but a revision), it chooses the blocks: a power
    // of two within the file system, and the free bytes are the free blocks in bytes.
    if (system && !revised) {
      if (!std::has_single_bit(system->BlockSize) || system->BlockSize > system->Size)
        Fault(item, "SpaceVolume.VolumeFileSystem.BlockSize " + std::to_string(system->BlockSize) +
                        ", the docs give a power of two up to its Size " +
                        std::to_string(system->Size));
      Expect(item, "FreeSpace", laid.FreeSpace, system->FreeBlockCount * system->BlockSize);
    }
  }

  /// Each copy that a CopyDisk lays on the target disk, matched with the volume of the source disk
  /// that starts in its place: S's in all that the documents do not leave to the service, its
  /// pieces on the target disk, and its size S's or, where it may resize, no less than S uses,
  /// with the free bytes and blocks that follow.
  void OfCopy(const Disk& disk, const std::vector<const Space*>& sources,
              const std::vector<const Space*>& copies, std::uint32_t groupId, bool resizes) {
    const std::string onDisk = "target disk " + std::to_string(disk.ID);
    if (copies.size() != sources.size()) {
      Fault(onDisk, std::to_string(copies.size()) + " volumes, the docs give the " +
                        std::to_string(sources.size()) + " copies of the source disk's");
      return;
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const Space& from = *sources[i];
      const Space& laid = *copies[i];
      const Volume& source = *from.SpaceVolume;
      const Volume& volume = *laid.SpaceVolume;
      const std::string item =
          "the copy of '" + Common::Utf16ToUtf8(source.Strid) + "', " + Named(laid);
      const auto text = [&](const std::string& field, const std::u16string& answered,
                            const std::u16string& documented) {
        if (answered != documented)
          Fault(item, field + " '" + Common::Utf16ToUtf8(answered) + "', the docs give '" +
                          Common::Utf16ToUtf8(documented) + "'");
      };
      const bool resized = resizes && laid.Size != from.Size;
      if (resizes)
        Within(item, "Size", laid.Size, UsedBytes(from), disk.Size);
      else
        Expect(item, "Size", laid.Size, from.Size);
      // S's pieces in their order, on the target disk, inside it and on its sectors.
      if (laid.SubDisks.size() != from.SubDisks.size())
        Fault(item, std::to_string(laid.SubDisks.size()) + " pieces, the docs give S's " +
                        std::to_string(from.SubDisks.size()));
      for (std::size_t p = 0; p < std::min(laid.SubDisks.size(), from.SubDisks.size()); ++p) {
        const SubDisk& piece = *laid.SubDisks[p];
        const std::string field = "SubDisks." + std::to_string(p);
        Expect(item, field + ".DiskID", piece.DiskID, disk.ID);
        if (!resized)
          Expect(item, field + ".Size", piece.Size, from.SubDisks[p]->Size);
        if (piece.Start + piece.Size > disk.Size || piece.Start + piece.Size < piece.Start)
          Fault(item, field + " ends past its disk's " + std::to_string(disk.Size) + " bytes");
        if (disk.SectorSize && (piece.Start % disk.SectorSize || piece.Size % disk.SectorSize))
          Fault(item, field + " " + std::to_string(piece.Start) + "+" + std::to_string(piece.Size) +
                          " off the disk's sectors of " + std::to_string(disk.SectorSize));
      }
      text("DisplayName", laid.DisplayName, from.DisplayName);
      text("SpaceVolume.HumanName", volume.HumanName, source.HumanName);
      Expect(item, "GroupID", laid.GroupID, groupId);
      text("PsType", laid.PsType, from.PsType);
      Expect(item, "IsPartOfComposite", laid.IsPartOfComposite, from.IsPartOfComposite);
      Expect(item, "FreeSpace", laid.FreeSpace,
             resized ? laid.Size - std::min(laid.Size, UsedBytes(from)) : from.FreeSpace);
      Expect(item, "MountID", laid.MountID, from.MountID);
      // S's volume in every field but its names, which are the service's.
      Volume expected = source;
      expected.Strid = volume.Strid;
      expected.VolumeGuid = volume.VolumeGuid;
      expected.DevicePath = volume.DevicePath;
      expected.DeviceName = volume.DeviceName;
      expected.VolumeFileSystem = volume.VolumeFileSystem;
      if (Por::Serialization::SerializeToUnit(expected) !=
          Por::Serialization::SerializeToUnit(volume))
        Fault(item,
              "SpaceVolume is not S's in a field that the docs give as S's (its letter, "
              "flags, number, sector size, names for people, layout, state and the rest)");
      const FileSystem* system = volume.VolumeFileSystem.get();
      const FileSystem* before = source.VolumeFileSystem.get();
      if (!system != !before) {
        Fault(item, system ? "a file system where S has none" : "no file system, where S has one");
        continue;
      }
      if (!system)
        continue;
      OfFileSystemFrom(item, *system, *before, true);
      text("SpaceVolume.VolumeFileSystem.Label", system->Label, before->Label);
      const std::uint64_t count =
          resized && before->BlockSize ? laid.Size / before->BlockSize : before->BlockCount;
      Expect(item, "SpaceVolume.VolumeFileSystem.BlockCount", system->BlockCount, count);
      Expect(item, "SpaceVolume.VolumeFileSystem.FreeBlockCount", system->FreeBlockCount,
             resized ? count - std::min(count, UsedBlocks(before)) : before->FreeBlockCount);
    }
  }

  /// The target disk's signature after a copy, as the mode sent asks: the source disk's, the
  /// target disk's own, or a new one (0, or one that neither carries and no other disk of the
  /// target answered carries), or whichever of those fits.
  void OfSignature(NtSignatureMode mode, std::uint32_t source, std::uint32_t own,
                   const Computer& answered, const Disk& disk) {
    const std::string item = "target disk " + std::to_string(disk.ID);
    const std::uint32_t signature = disk.NTSignature;
    const bool fresh =
        signature == 0 ||
        (signature != source && signature != own &&
         std::ranges::none_of(answered.Disks, [&](const std::shared_ptr<Disk>& other) {
           return other->ID != disk.ID && other->NTSignature == signature;
         }));
    if (mode == NtSignatureMode::NT_SIGNATURE_COPY)
      Expect(item, "NTSignature", signature, source);
    else if (mode == NtSignatureMode::NT_SIGNATURE_LITE)
      Expect(item, "NTSignature", signature, own);
    else if (!fresh && (mode != NtSignatureMode::NT_SIGNATURE_AUTO ||
                        (signature != source && signature != own)))
      Fault(item, "NTSignature " + std::to_string(signature) +
                      ", which is no new signature (the source disk's " + std::to_string(source) +
                      ", the target disk's own " + std::to_string(own) + ")");
  }

  /// The Source as a backup describes it, where later requests name its items: every disk and
  /// volume under a strid of its own, and the other names that a request sends (a mount's strid, a
  /// volume's GUID and device path) each naming one item where given; no volume whose file system
  /// uses more blocks than the volume holds.
  void OfSourceNames(const Computer& machine) {
    std::map<std::string, std::map<std::string, std::string>> seen;
    const auto once = [&](const std::string& field, const std::string& value,
                          const std::string& item) {
      const auto [at, added] = seen[field].emplace(value, item);
      if (!added)
        Fault(item, field + " " + value + ", which " + at->second + " carries too");
    };
    for (const auto& disk : machine.Disks) {
      const std::string item = "source disk " + std::to_string(disk->ID);
      if (disk->Strid.empty())
        Fault(item, "an empty Strid");
      else
        once("Strid", Common::Utf16ToUtf8(disk->Strid), item);
    }
    for (const auto& group : machine.Groups) {
      for (const auto& space : group->Spaces) {
        const Volume* volume = space->SpaceVolume.get();
        if (!volume)
          continue;
        const std::string item = "source " + Named(*space);
        if (volume->Strid.empty())
          Fault(item, "an empty Strid");
        else
          once("Strid", Common::Utf16ToUtf8(volume->Strid), item);
        if (!space->MountStrid.empty())
          once("MountStrid", Common::Utf16ToUtf8(space->MountStrid), item);
        if (volume->VolumeGuid != Common::Guid{})
          once("SpaceVolume.VolumeGuid", Common::GuidToString(volume->VolumeGuid), item);
        if (!volume->DevicePath.empty())
          once("SpaceVolume.DevicePath", Common::Utf16ToUtf8(volume->DevicePath), item);
        if (const FileSystem* system = volume->VolumeFileSystem.get();
            system && UsedBlocks(system) * system->BlockSize > space->Size)
          Fault(item, "its file system uses " + std::to_string(UsedBlocks(system)) + " blocks of " +
                          std::to_string(system->BlockSize) + ", above its Size " +
                          std::to_string(space->Size));
      }
    }
  }

  /// A revision of a size, with no file system asked, keeps what T uses, in bytes and in blocks:
  /// its free bytes its size less T's used bytes, its blocks its size in T's blocks, and its free
  /// blocks those less T's used blocks (each 0 where they fill it).
  void OfRevision(const View& sent, const Context& asked, const View& answer) {
    if (!asked.Size || asked.FileSystemType || !asked.TargetSpaceId)
      return;
    const Space* was = nullptr;
    for (const auto& group : sent.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (space->ID == *asked.TargetSpaceId)
          was = space.get();
      }
    }
    if (!was || !was->SpaceVolume)
      return;
    for (const auto& group : answer.Target->Groups) {
      for (const auto& space : group->Spaces) {
        if (!space->SpaceVolume || space->SpaceVolume->Strid != was->SpaceVolume->Strid)
          continue;
        const std::string item = "the revised " + Named(*space);
        const std::uint64_t size = *asked.Size;
        const std::uint64_t used = was->Size - std::min(was->FreeSpace, was->Size);
        Expect(item, "Size", space->Size, size);
        Expect(item, "FreeSpace", space->FreeSpace, size - std::min(size, used));
        const FileSystem* before = was->SpaceVolume->VolumeFileSystem.get();
        const FileSystem* after = space->SpaceVolume->VolumeFileSystem.get();
        if (!before || !after)
          continue;
        const std::uint64_t count =
            before->BlockSize ? size / before->BlockSize : before->BlockCount;
        const std::uint64_t usedBlocks =
            before->BlockCount - std::min(before->FreeBlockCount, before->BlockCount);
        Expect(item, "SpaceVolume.VolumeFileSystem.BlockCount", after->BlockCount, count);
        Expect(item, "SpaceVolume.VolumeFileSystem.FreeBlockCount", after->FreeBlockCount,
               count - std::min(count, usedBlocks));
      }
    }
  }
};

}  // namespace

namespace {

const Space* SpaceNumbered(const Computer* machine, std::optional<std::uint32_t> id) {
  for (const auto& group : machine&& id ? machine->Groups : decltype(machine->Groups)()) {
    for (const auto& space : group->Spaces) {
      if (space->ID == *id)
        return space.get();
    }
  }
  return nullptr;
}

const Space* VolumeNamed(const Computer* machine, const std::u16string& strid) {
  for (const auto& group : machine ? machine->Groups : decltype(machine->Groups)()) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return space.get();
    }
  }
  return nullptr;
}

const Disk* DiskNumbered(const Computer* machine, std::uint32_t id) {
  for (const auto& disk : machine ? machine->Disks : decltype(machine->Disks)()) {
    if (disk->ID == id)
      return disk.get();
  }
  return nullptr;
}

const DiskGroup* GroupListing(const Computer& machine, std::uint32_t diskId) {
  for (const auto& group : machine.Groups) {
    for (const auto& disk : group->Disks) {
      if (disk && disk->ID == diskId)
        return group.get();
    }
  }
  return nullptr;
}

/// The spaces of the disk of that ID, by where they start (their first piece).
std::vector<const Space*> SpacesOn(const Computer& machine, std::uint32_t diskId, bool volumes) {
  std::vector<const Space*> found;
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (!space->SpaceVolume == !volumes && !space->SubDisks.empty() &&
          space->SubDisks.front()->DiskID == diskId)
        found.push_back(space.get());
    }
  }
  std::ranges::sort(found, {}, [](const Space* space) { return space->SubDisks.front()->Start; });
  return found;
}

void OfCopy(Faults& faults, const View& sent, const Fake::ChangeAsked& asked, const View& answer) {
  const Computer* from = sent.Source ? sent.Source.get() : sent.Target.get();
  const Disk* source = DiskNumbered(from, asked.SourceDisk);
  const Disk* own = DiskNumbered(sent.Target.get(), asked.TargetDisk);
  const Disk* disk = DiskNumbered(answer.Target.get(), asked.TargetDisk);
  if (!source || !own || !disk)
    return;
  faults.OfSignature(asked.CopyOptions.NTSignatureMode, source->NTSignature, own->NTSignature,
                     *answer.Target, *disk);
  if (asked.Kind != Fake::ChangeKind::Copy)
    return;
  const std::string item = "target disk " + std::to_string(disk->ID);
  faults.Expect(item, "HasMbr", disk->HasMbr, source->HasMbr);
  if (disk->BaseSchema != source->BaseSchema)
    faults.Fault(item, "BaseSchema '" + Common::Utf16ToUtf8(disk->BaseSchema) +
                           "', the docs give the source disk's '" +
                           Common::Utf16ToUtf8(source->BaseSchema) + "'");
  const DiskGroup* group = GroupListing(*answer.Target, disk->ID);
  const DiskGroup* sourceGroup = GroupListing(*from, source->ID);
  if (!group || !sourceGroup)
    return;
  if (group->Scheme != sourceGroup->Scheme)
    faults.Fault("the group of " + item, "Scheme '" + Common::Utf16ToUtf8(group->Scheme) +
                                             "', the docs give the source disk's group's '" +
                                             Common::Utf16ToUtf8(sourceGroup->Scheme) + "'");
  faults.OfCopy(*disk, SpacesOn(*from, source->ID, true), SpacesOn(*answer.Target, disk->ID, true),
                group->ID, !asked.CopyOptions.DisableVolumesResize);
}

/// The source of a mapping's context: its SourceSpaceId, else the source sent in its place.
const Space* MappedSource(const View& sent, const Fake::ChangeAsked& asked, std::size_t place,
                          const Context& context) {
  if (context.SourceSpaceId)
    return SpaceNumbered(sent.Source.get(), context.SourceSpaceId);
  if (place >= asked.Sources.size())
    return nullptr;
  const Object& object = *std::next(asked.Sources.begin(), static_cast<std::ptrdiff_t>(place));
  return object.ID ? SpaceNumbered(sent.Source.get(), object.ID)
                   : VolumeNamed(sent.Source.get(), object.Strid);
}

/// Each volume that a mapping lays, as a put with nothing asked onto the volume or into the free
/// space that its context's target names in the view sent: its size, where into free room, the
/// service's between S's used bytes and S's size inside that room.
void OfMapping(Faults& faults, const View& sent, const Fake::ChangeAsked& asked, const View& answer,
               const std::vector<Checkpoint>& checkpoints) {
  for (std::size_t c = 0; c < checkpoints.size(); ++c) {
    for (const auto& context : checkpoints[c].Contexts) {
      if (!context || !context->ResultPartitionId)
        continue;
      const Space* was = SpaceNumbered(sent.Target.get(), context->TargetSpaceId);
      const Space* source = MappedSource(sent, asked, c, *context);
      const Space* laid = was && was->SpaceVolume
                              ? VolumeNamed(answer.Target.get(), was->SpaceVolume->Strid)
                              : SpaceNumbered(answer.Target.get(), context->ResultPartitionId);
      if (was && source && source->SpaceVolume && laid && laid->SpaceVolume)
        faults.OfLaidVolume(Context{}, *was, source, *laid, true);
      // Into free room, where it starts and its size are the service's: whole sectors of its disk.
      const Disk* disk = was && laid && !was->SpaceVolume && laid->SubDisks.size() == 1
                             ? DiskNumbered(answer.Target.get(), laid->SubDisks[0]->DiskID)
                             : nullptr;
      if (disk && disk->SectorSize &&
          (laid->SubDisks[0]->Start % disk->SectorSize ||
           laid->SubDisks[0]->Size % disk->SectorSize))
        faults.Fault("the volume mapped, " + Named(*laid),
                     "SubDisks.0 " + std::to_string(laid->SubDisks[0]->Start) + "+" +
                         std::to_string(laid->SubDisks[0]->Size) + " off the disk's sectors of " +
                         std::to_string(disk->SectorSize));
    }
  }
}

}  // namespace

std::vector<std::string> DocumentedFaults(const View& sent, const Fake::ChangeAsked& asked,
                                          const View& answer, const Context* answered,
                                          const std::vector<Checkpoint>* checkpoints) {
  Faults faults;
  using Fake::ChangeKind;
  const Context& result = answered ? *answered : asked.Answered;
  const bool applied = asked.Kind == ChangeKind::Create || asked.Kind == ChangeKind::Revise ||
                       asked.Kind == ChangeKind::Put;
  if (const Space* was =
          applied ? SpaceNumbered(sent.Target.get(), asked.Asked.TargetSpaceId) : nullptr) {
    const Space* source = asked.Kind == ChangeKind::Put
                              ? SpaceNumbered(sent.Source ? sent.Source.get() : sent.Target.get(),
                                              asked.Asked.SourceSpaceId)
                              : nullptr;
    const Space* laid = was->SpaceVolume
                            ? VolumeNamed(answer.Target.get(), was->SpaceVolume->Strid)
                            : SpaceNumbered(answer.Target.get(), result.ResultPartitionId);
    if (laid && laid->SpaceVolume && (asked.Kind != ChangeKind::Put || source))
      faults.OfLaidVolume(asked.Asked, *was, source, *laid);
  }
  if (answer.Target) {
    faults.OfMachine(*answer.Target, "target");
    faults.OfNames(*answer.Target);
  }
  if (answer.Source) {
    faults.OfMachine(*answer.Source, "source");
    faults.OfSourceNames(*answer.Source);
  }
  if ((asked.Kind == ChangeKind::Copy || asked.Kind == ChangeKind::CopyMbr) && sent.Target &&
      answer.Target)
    OfCopy(faults, sent, asked, answer);
  if (asked.Kind == ChangeKind::AutomapVolumes && sent.Target && sent.Source && answer.Target)
    OfMapping(faults, sent, asked, answer, checkpoints ? *checkpoints : asked.Checkpoints);
  if (asked.Kind == Fake::ChangeKind::Revise && sent.Target && answer.Target)
    faults.OfRevision(sent, asked.Asked, answer);
  return faults.Found;
}

}  // namespace DiskManagement::Table
