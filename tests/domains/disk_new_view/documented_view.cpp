#include "tests/domains/disk_new_view/documented_view.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "base/common/guid.h"
#include "base/common/text_conversion.h"

namespace DiskManagement::Table {
namespace {

using Piece = std::tuple<std::uint32_t, std::uint64_t, std::uint64_t>;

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
  void OfLaidVolume(const Context& asked, const Space& was, const Space* source,
                    const Space& laid) {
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
    else if (source)
      Expect(item, "Size", laid.Size,
             std::min(source->Size, was.Size - std::min(was.Size, asked.Offset.value_or(0))));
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

}  // namespace

std::vector<std::string> DocumentedFaults(const View& sent, const Fake::ChangeAsked& asked,
                                          const View& answer, const Context* answered) {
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
  if (answer.Source)
    faults.OfMachine(*answer.Source, "source");
  if (asked.Kind == Fake::ChangeKind::Revise && sent.Target && answer.Target)
    faults.OfRevision(sent, asked.Asked, answer);
  return faults.Found;
}

}  // namespace DiskManagement::Table
