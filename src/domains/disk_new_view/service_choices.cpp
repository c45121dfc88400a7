#include "domains/disk_new_view/service_choices.h"

#include <type_traits>

#include "base/common/format.h"
#include "base/common/guid.h"
#include "messages/disk_new_view.h"

namespace DiskManagement::Detail {
namespace {

using Common::Format;
using Text = std::u16string;

/// Calls `visit` with the field of the space, where the space holds it; false where it does not
/// (a space without a volume, a volume without a file system).
template <typename Visit>
bool WithField(Space& space, Chosen field, Visit&& visit) {
  Volume* volume = space.SpaceVolume.get();
  FileSystem* system = volume ? volume->VolumeFileSystem.get() : nullptr;
  const auto of = [&](auto* record, auto member) {
    if (!record)
      return false;
    visit(record->*member);
    return true;
  };
  switch (field) {
    case Chosen::MountStrid:
      return of(&space, &Space::MountStrid);
    case Chosen::FreeSpace:
      return of(&space, &Space::FreeSpace);
    case Chosen::Strid:
      return of(volume, &Volume::Strid);
    case Chosen::VolumeGuid:
      return of(volume, &Volume::VolumeGuid);
    case Chosen::DevicePath:
      return of(volume, &Volume::DevicePath);
    case Chosen::DeviceName:
      return of(volume, &Volume::DeviceName);
    case Chosen::Number:
      return of(volume, &Volume::Number);
    case Chosen::IsPrimary:
      return of(volume, &Volume::IsPrimary);
    case Chosen::SectorSize:
      return of(volume, &Volume::SectorSize);
    case Chosen::TypeShort:
      return of(volume, &Volume::TypeShort);
    case Chosen::BlockSize:
      return of(system, &FileSystem::BlockSize);
    case Chosen::FreeBlockCount:
      return of(system, &FileSystem::FreeBlockCount);
    case Chosen::FSTypeHuman:
      return of(system, &FileSystem::FSTypeHuman);
    case Chosen::FSType:
      return of(system, &FileSystem::FSType);
    default:
      // Not a field of the volume that the choices of one volume take.
      return false;
  }
}

bool Holds(When when, const Circumstances& asked) {
  switch (when) {
    case When::Always:
      return true;
    case When::FileSystemAsked:
      return asked.FileSystemAsked;
    case When::FileSystemLaid:
      return asked.FileSystemLaid;
    case When::NoFileSystemAsked:
      return !asked.FileSystemAsked;
    case When::NoOffsetAsked:
      return !asked.OffsetAsked;
    case When::NoSizeAsked:
      return !asked.SizeAsked;
    case When::MayResize:
      return asked.MayResize;
    case When::NewSignatureAsked:
      return asked.Signature == NtSignatureMode::NT_SIGNATURE_NEW;
    case When::AnySignatureAsked:
      return asked.Signature == NtSignatureMode::NT_SIGNATURE_AUTO;
  }
  return false;
}

/// The field's value as a refusal shows it.
template <typename Value>
Text Shown(const Value& value) {
  if constexpr (std::is_same_v<Value, Text>)
    return u"'" + value + u"'";
  else if constexpr (std::is_same_v<Value, bool>)
    return value ? u"true" : u"false";
  else if constexpr (std::is_same_v<Value, Common::Guid>)
    return Common::GuidToText(value);
  else
    return Format(u"{0}", static_cast<std::uint64_t>(value));
}

template <typename Value>
bool IsEmpty(const Value& value) {
  if constexpr (std::is_same_v<Value, Text>)
    return value.empty();
  else if constexpr (std::is_same_v<Value, Common::Guid>)
    return value == Common::Guid{};
  else
    return value == Value{};
}

Text NameOf(const Space& space) {
  return space.SpaceVolume ? Format(Msg::NewViewItemVolume, space.SpaceVolume->Strid, space.ID)
                           : Format(Msg::NewViewItemFree, space.ID,
                                    space.SubDisks.empty() ? 0 : space.SubDisks.front()->DiskID,
                                    space.SubDisks.empty() ? 0 : space.SubDisks.front()->Start);
}

bool LiesOn(const Space& space, std::uint32_t disk) {
  for (const auto& piece : space.SubDisks) {
    if (piece && piece->DiskID == disk)
      return true;
  }
  return false;
}

/// The first space of the machine other than `except`, holding a volume where `volumes` says,
/// whose field holds the value.
template <typename Value>
const Space* Carrying(const Computer& machine, const Space* except, Chosen field,
                      const Value& value, bool volumes, std::uint32_t onDisk = 0) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group ? group->Spaces : std::vector<std::shared_ptr<Space>>()) {
      if (!space || space.get() == except || (volumes && !space->SpaceVolume) ||
          (onDisk != 0 && !LiesOn(*space, onDisk)))
        continue;
      bool same = false;
      WithField(*space, field, [&](const auto& there) {
        if constexpr (std::is_same_v<std::decay_t<decltype(there)>, Value>)
          same = there == value;
      });
      if (same)
        return space.get();
    }
  }
  return nullptr;
}

/// Where a name or number chosen is not its own (OwnName, OwnOrEmpty, OwnOnItsDisk), what the
/// change implies instead.
template <typename Value>
Text NotItsOwn(const Choice& choice, const Value& value, const ChoiceScope& scope) {
  const bool volumeField = choice.Field != Chosen::MountStrid;
  // A volume's number of its own on its disk, not 0, is a rule of every view, which the
  // description holds (view_validity.h) for every volume alike.
  if (choice.Within == Bound::OwnOnItsDisk)
    return {};
  const bool own = choice.Within == Bound::OwnName;
  if (IsEmpty(value))
    return own ? Format(Msg::NewViewBoundNotEmpty) : Text();
  const Text bound = Format(own ? Msg::NewViewBoundOwnName : Msg::NewViewBoundOwnOrEmpty);
  if (const Space* other =
          Carrying(scope.Answered, &scope.Answer, choice.Field, value, volumeField))
    return Format(Msg::NewViewBoundCarried, bound, NameOf(*other));
  if (const Space* before = scope.New && own
                                ? Carrying(scope.Sent, nullptr, choice.Field, value, volumeField)
                                : nullptr)
    return Format(Msg::NewViewBoundCarriedBefore, bound, NameOf(*before));
  return {};
}

/// Where a count of bytes or blocks chosen breaks its bound (PowerOfTwo, FreeBlocks, UpToSize,
/// UpToBlockCount, DiskSectorOrNone), what the change implies instead.
Text CountOutOfBound(Bound within, std::uint64_t value, const Space& implied,
                     const ChoiceScope& scope) {
  const FileSystem* system =
      implied.SpaceVolume ? implied.SpaceVolume->VolumeFileSystem.get() : nullptr;
  switch (within) {
    case Bound::PowerOfTwo: {
      // A block is at least a sector of its disk, and no larger than its file system.
      const std::uint64_t most = system ? system->Size : 0;
      if (value == 0 || (value & (value - 1)) != 0 || value < scope.SectorSize || value > most)
        return scope.SectorSize ? Format(Msg::NewViewBoundBlockOfSectors, scope.SectorSize, most)
                                : Format(Msg::NewViewBoundBlock, most);
      return {};
    }
    case Bound::FreeBlocks:
      // Where it has a file system, the count of its free blocks says its free bytes, which the
      // caller then holds them to (TakeChoices).
      if (system)
        return {};
      [[fallthrough]];
    case Bound::UpToSize:
      return value > implied.Size ? Format(Msg::NewViewBoundUpTo, implied.Size) : Text();
    case Bound::UpToBlockCount: {
      const std::uint64_t count = system ? system->BlockCount : 0;
      return value > count ? Format(Msg::NewViewBoundUpTo, count) : Text();
    }
    case Bound::DiskSectorOrNone:
      // Its disk's sector or none, as every volume's of every view (view_validity.h).
      return {};
    default:
      return {};
  }
}

/// Where the value chosen breaks its bound, what the change implies instead.
template <typename Value>
Text OutOfBound(const Choice& choice, const Value& value, const Space& implied,
                const ChoiceScope& scope) {
  switch (choice.Within) {
    case Bound::OwnName:
    case Bound::OwnOrEmpty:
    case Bound::OwnOnItsDisk:
      return NotItsOwn(choice, value, scope);
    case Bound::PowerOfTwo:
    case Bound::FreeBlocks:
    case Bound::UpToSize:
    case Bound::UpToBlockCount:
    case Bound::DiskSectorOrNone:
      if constexpr (std::is_integral_v<Value> && !std::is_same_v<Value, bool>)
        return CountOutOfBound(choice.Within, value, implied, scope);
      return {};
    default:
      // Any value, or a bound of the layout, which the kind holds beside its choices
      // (service_choices.h).
      return {};
  }
}

/// Where the disk's signature chosen breaks its bound, what the change implies instead. A
/// signature of 0 tells none (a disk without an MBR has none), which no other disk can share.
Text SignatureOutOfBound(Bound within, std::uint32_t value, const Disk& implied,
                         const DiskScope& scope) {
  const bool kept = value == scope.SourceSignature || value == scope.OwnSignature;
  if (within == Bound::KeptOrNewSignature && kept)
    return {};
  if (within != Bound::NewSignature && within != Bound::KeptOrNewSignature)
    return {};
  const Text bound =
      within == Bound::NewSignature
          ? Format(Msg::NewViewBoundNewSignature, scope.SourceSignature, scope.OwnSignature)
          : Format(Msg::NewViewBoundKeptOrNewSignature, scope.SourceSignature, scope.OwnSignature);
  if (value == 0)
    return {};
  if (kept)
    return bound;
  for (const auto& disk : scope.Answered.Disks) {
    if (disk && disk->ID != implied.ID && disk->NTSignature == value)
      return Format(Msg::NewViewBoundCarried, bound,
                    Format(Msg::NewViewItemDisk, disk->NtNumber, disk->ID));
  }
  return {};
}

}  // namespace

Item ItemOf(Chosen field) {
  switch (field) {
    case Chosen::NTSignature:
    case Chosen::HasMbr:
      return Item::Disk;
    case Chosen::VerifyBefore:
    case Chosen::VerifyAfter:
    case Chosen::Source:
    case Chosen::CryptoInformation:
    case Chosen::TargetSpaceId:
      return Item::View;
    case Chosen::FreeRoom:
      return Item::Layout;
    default:
      return Item::Volume;
  }
}

bool Leaves(std::span<const Choice> choices, Chosen field, const Circumstances& asked) {
  for (const Choice& choice : choices) {
    if (choice.Field == field && Holds(choice.If, asked))
      return true;
  }
  return false;
}

namespace {
constexpr Choice Renumbered[] = {{Chosen::ID, Bound::OwnNumber}};
}  // namespace

const std::span<const Choice> EveryChangeChoices = Renumbered;

const std::vector<KindChoices>& EveryKindsChoices() {
  static const std::vector<KindChoices> kinds = {
      {"`CopyDisk`", {CopyChoices}},
      {"`CopyDisk` of the MBR", {MbrCopyChoices}},
      {"`Delete`", {DeletionChoices}},
      {"`Apply`, a revision", {RevisionChoices}},
      {"`Apply`, a creation", {CreationChoices}},
      {"`Apply`, a put onto a volume", {OntoChoices}},
      {"`Apply`, a put into a free space", {IntoChoices}},
      {"`ConvertDisk`", {ConversionChoices}},
      {"`SetSource`", {SourceChoices}},
      {"`SetRestoreBackupOptions`", {RecoveryOptionChoices}},
      {"`ApplyDrivers`, `SetSourceSelection`", {}},
      {"`AutomapDisks`", {DiskMappingChoices}},
      // A mapping lays its volumes as puts with nothing asked.
      {"`AutomapVolumes`", {VolumeMappingChoices, OntoChoices, IntoChoices}, Circumstances{}},
  };
  return kinds;
}

std::string_view PathOf(Chosen field) {
  switch (field) {
    case Chosen::MountStrid:
      return "MountStrid";
    case Chosen::FreeSpace:
      return "FreeSpace";
    case Chosen::Strid:
      return "SpaceVolume.Strid";
    case Chosen::VolumeGuid:
      return "SpaceVolume.VolumeGuid";
    case Chosen::DevicePath:
      return "SpaceVolume.DevicePath";
    case Chosen::DeviceName:
      return "SpaceVolume.DeviceName";
    case Chosen::Number:
      return "SpaceVolume.Number";
    case Chosen::IsPrimary:
      return "SpaceVolume.IsPrimary";
    case Chosen::SectorSize:
      return "SpaceVolume.SectorSize";
    case Chosen::TypeShort:
      return "SpaceVolume.TypeShort";
    case Chosen::BlockSize:
      return "SpaceVolume.VolumeFileSystem.BlockSize";
    case Chosen::FreeBlockCount:
      return "SpaceVolume.VolumeFileSystem.FreeBlockCount";
    case Chosen::FSTypeHuman:
      return "SpaceVolume.VolumeFileSystem.FSTypeHuman";
    case Chosen::FSType:
      return "SpaceVolume.VolumeFileSystem.FSType";
    case Chosen::ID:
      return "ID";
    case Chosen::Start:
      return "SubDisks.Start";
    case Chosen::Size:
      return "Size";
    case Chosen::FileSystem:
      return "SpaceVolume.VolumeFileSystem";
    case Chosen::NTSignature:
      return "NTSignature";
    case Chosen::HasMbr:
      return "HasMbr";
    case Chosen::VerifyBefore:
      return "VerifyBefore";
    case Chosen::VerifyAfter:
      return "VerifyAfter";
    case Chosen::Source:
      return "Source";
    case Chosen::CryptoInformation:
      return "CryptoInformation";
    case Chosen::TargetSpaceId:
      return "Contexts.TargetSpaceId";
    case Chosen::FreeRoom:
      return "SubDisks";
  }
  return {};
}

Text TakeChoices(std::span<const Choice> choices, Space& implied, const ChoiceScope& scope) {
  // The answer is only read.
  Space& answer = const_cast<Space&>(scope.Answer);
  for (const Choice& choice : choices) {
    if (!Holds(choice.If, scope.Asked))
      continue;
    Text broken;
    WithField(answer, choice.Field, [&](const auto& answered) {
      using Value = std::decay_t<decltype(answered)>;
      WithField(implied, choice.Field, [&](auto& into) {
        if constexpr (std::is_same_v<std::decay_t<decltype(into)>, Value>) {
          broken = OutOfBound(choice, answered, implied, scope);
          if (!broken.empty()) {
            // Named as the comparison names it: by the number of the view sent where it had one.
            Space named = scope.Answer;
            named.ID = implied.ID;
            broken = Format(Msg::NewViewItemImplied, NameOf(named),
                            std::string(PathOf(choice.Field)), Shown(answered), broken);
            return;
          }
          into = answered;
        }
      });
    });
    if (!broken.empty())
      return broken;
    // A file system's count of blocks is its size in the blocks chosen.
    FileSystem* system =
        implied.SpaceVolume ? implied.SpaceVolume->VolumeFileSystem.get() : nullptr;
    if (choice.Field == Chosen::BlockSize && system)
      system->BlockCount = system->BlockSize ? system->Size / system->BlockSize : 0;
  }
  // A file system laid anew counts its free bytes in its free blocks: the space's free bytes
  // follow them, as they follow each other on a disk. Where the answer lays none, the comparison
  // refuses that first.
  const FileSystem* system =
      implied.SpaceVolume ? implied.SpaceVolume->VolumeFileSystem.get() : nullptr;
  const bool answeredOne = scope.Answer.SpaceVolume && scope.Answer.SpaceVolume->VolumeFileSystem;
  for (const Choice& choice : choices) {
    if (choice.Field == Chosen::FreeSpace && choice.Within == Bound::FreeBlocks && system &&
        answeredOne && Holds(choice.If, scope.Asked))
      implied.FreeSpace = system->FreeBlockCount * system->BlockSize;
  }
  return {};
}

Text TakeDiskChoices(std::span<const Choice> choices, Disk& implied, const Disk& answered,
                     const DiskScope& scope) {
  for (const Choice& choice : choices) {
    if (!Holds(choice.If, scope.Asked))
      continue;
    if (choice.Field == Chosen::HasMbr)
      implied.HasMbr = answered.HasMbr;
    if (choice.Field != Chosen::NTSignature)
      continue;
    if (Text out = SignatureOutOfBound(choice.Within, answered.NTSignature, implied, scope);
        !out.empty())
      return Format(Msg::NewViewItemImplied,
                    Format(Msg::NewViewItemDisk, implied.NtNumber, implied.ID),
                    std::string(PathOf(choice.Field)), Shown(answered.NTSignature), out);
    implied.NTSignature = answered.NTSignature;
  }
  return {};
}

}  // namespace DiskManagement::Detail
