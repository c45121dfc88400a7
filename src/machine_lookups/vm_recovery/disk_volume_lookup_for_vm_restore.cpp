#include "machine_lookups/vm_recovery/disk_volume_lookup_for_vm_restore.h"

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/value_text.h"
#include "machine_lookups/disk_error_codes.h"
#include "machine_lookups/vm_recovery/lookup_error_codes.h"
#include "messages/migration_restore.h"

namespace MigrationManagement {

using Common::Error;
namespace Lookup = CommandLine::Code;

namespace {

std::u16string DiskNumbersText(const std::optional<std::vector<std::uint32_t>>& disks) {
  std::vector<std::u16string> numbers;
  for (const std::uint32_t number : disks.value_or(std::vector<std::uint32_t>{}))
    numbers.push_back(CommandLine::Utils::UIntToText(number));
  return CommandLine::Utils::Join(numbers);
}

/// What the lookup says of a miss, in this library's codes and texts, over the lookup's own
/// failure, which names what was asked. Any other failure stays as it is.
Error InOwnTerms(const Error& failure, const CommandLine::VolumeVariant* volume,
                 const std::optional<std::vector<std::uint32_t>>& disks = std::nullopt) {
  const std::u16string text = volume ? CommandLine::VolumeVariantToText(*volume) : std::u16string();
  Error own;
  switch (failure.GetCode()) {
    case Lookup::InvalidVolumeNumber:
      // Of a place on a disk that has no volume there.
      own = Error(Code::InvalidVolumeNumber,
                  Format(Msg::InvalidVolumeNumber,
                         CommandLine::Utils::UIntToText(volume ? volume->NumberOnDisk : 0)));
      break;
    case Lookup::DiskNotFound:
      own = Error(Code::DiskNotFound, Msg::DiskIdNotFound);
      break;
    case Lookup::VolumeNotFound:
      own = Error(Code::VolumeNotFound, Msg::VolumeIdNotFound);
      break;
    case Lookup::SpaceNotFound:
      own = Error(Code::SpaceNotFound, Format(Msg::SpaceForVolumeNotFound, text));
      break;
    case Lookup::NoDiskForVolume:
      own = Error(Code::NoDiskForVolume, Format(Msg::NoDiskForVolume, text));
      break;
    case Lookup::CannotDefineVolume:
      own = Error(Code::CannotDefineVolume,
                  Format(Msg::DiskVolumeUndefined, DiskNumbersText(disks), text));
      break;
    default:
      return failure;
  }
  // The lookup's text of the miss says what ours says; what it nests names what was asked.
  if (const Error detail = failure.GetNested())
    own.SetNested(detail);
  return own;
}

template <typename Find>
auto InOwnTerms(Find&& find, const CommandLine::VolumeVariant* volume = nullptr,
                const std::optional<std::vector<std::uint32_t>>& disks = std::nullopt) {
  try {
    return find();
  } catch (const Error& failure) {
    throw InOwnTerms(failure, volume, disks);
  }
}

}  // namespace

CommandLine::VolumeVariant AsLookupVolume(const VolumeVariant& volume) {
  CommandLine::VolumeVariant specification{
      .OptionType = static_cast<CommandLine::VolumeOptionType>(volume.GetOptionType())};
  switch (volume.GetOptionType()) {
    case LetterKind:
      specification.Letter = static_cast<char16_t>(volume.GetLetter());
      break;
    case NumberKind:
      specification.Number = volume.GetVolumeNumber();
      break;
    case DiskVolumeKind:
    case UnallocatedKind:
      std::tie(specification.DiskNumber, specification.NumberOnDisk) = volume.GetDiskVolumeNumber();
      break;
    case GuidKind:
      specification.Guid = volume.GetGuid();
      break;
    case AliasKind:
      specification.Text = Common::TypedText(volume.GetAlias());
      break;
    default:
      break;
  }
  return specification;
}

bool SourceHasDynamicSpaces(const DiskManagement::DiskModel& model) {
  return model.HasSource() && !model.Layout(DiskManagement::Side::Source).DynamicSpaces().empty();
}

FoundSpace FindSpaceByID(const ModelMachine& machine, std::uint32_t spaceId) {
  return CommandLine::FindOneVolume(
      machine,
      [&](const DiskManagement::ModelVolume&, const ModelSpace& space) {
        return space.Id() == spaceId;
      },
      CommandLine::Utils::UIntToText(spaceId));
}

ModelDisk GetDiskByID(const ModelMachine& machine, std::uint32_t diskId) {
  if (const FoundDisk disk = CommandLine::FindDiskByID(machine, diskId))
    return *disk;
  throw Error(Code::DiskNotFound, Msg::DiskIdNotFound);
}

ModelDisk GetDisk(const ModelMachine& machine, std::uint32_t number) {
  return InOwnTerms([&] { return CommandLine::GetDisk(machine, number); });
}

std::uint32_t GetDiskID(const ModelMachine& machine, std::uint32_t number) {
  return GetDisk(machine, number).Id();
}

std::uint32_t GetSectorSize(const DiskManagement::DiskModel& model, DiskManagement::Side side) {
  return static_cast<std::uint32_t>(CommandLine::GetDefaultSectorSize(model, side));
}

FoundSpace FindUnallocatedSpaceForOffset(const ModelMachine& machine, std::uint32_t diskId,
                                         OffsetRequest& offset) {
  using CommandLine::Utils::Size;
  std::optional<Size> start;
  if (!offset.Absent)
    start = Size{offset.Offset.GetValue(),
                 static_cast<CommandLine::Utils::SizeMeasureUnit>(offset.Offset.GetMeasureUnit())};
  const FoundSpace space = CommandLine::FindUnallocatedSpaceAt(machine, diskId, start);
  if (space && start) {
    offset.Offset.SetValue(start->Count);
    offset.Offset.SetMeasureUnit(static_cast<std::uint32_t>(start->Unit));
  }
  return space;
}

ModelSpace GetSourceSpace(const ModelMachine& machine, const CommandLine::VolumeVariant& volume,
                          bool byPlace, const std::optional<std::vector<std::uint32_t>>& disks) {
  return InOwnTerms([&] { return CommandLine::GetSourceSpace(machine, volume, byPlace, disks); },
                    &volume, disks);
}

FoundSpace GetTargetSpace(const ModelMachine& machine, const CommandLine::VolumeVariant& volume,
                          bool byPlace, const std::optional<std::vector<std::uint32_t>>& disks) {
  return InOwnTerms([&] { return CommandLine::GetTargetSpace(machine, volume, byPlace, disks); },
                    &volume, disks);
}

}  // namespace MigrationManagement
