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

std::vector<std::string> DocumentedFaults(const View& sent, const Fake::ChangeAsked& asked,
                                          const View& answer) {
  Faults faults;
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
