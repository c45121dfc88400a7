#include "commands/restore/disk/disk_restore_option_set.h"

#include <algorithm>

#include "base/common/format.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "messages/options.h"
#include "messages/parameters.h"
#include "messages/restore_commands.h"

namespace CommandLine {
namespace {

using Common::Error;
using DiskManagement::NtSignatureMode;
using MigrationManagement::RecoverModes;

template <typename List>
std::size_t CountOf(const List& option) {
  return option.Optional() ? option.Optional()->size() : 0;
}

[[noreturn]] void ThrowRequires(const OptionConsumerBase& option,
                                const OptionConsumerBase& partner) {
  throw MakeRequiresParameterError(option.GetName(), partner.GetName(), Code::InvalidArgument);
}

[[noreturn]] void ThrowExclusive(const OptionConsumerBase& one, const OptionConsumerBase& other) {
  throw Error(Code::InvalidArgument,
              Format(Msg::ParametersExclusive, one.GetName(), other.GetName()));
}

[[noreturn]] void ThrowCountsDiffer(const OptionConsumerBase& option) {
  throw Error(Code::ValueCountsDiffer, Format(Msg::ValueCountsDiffer, option.GetName()));
}

/// Two sources written onto one disk: the second would overwrite the first.
void RefuseRepeatedDisk(const DiskListOption& targets) {
  const std::vector<std::uint32_t>& numbers = targets.ValueOr({});
  for (auto at = numbers.begin(); at != numbers.end(); ++at) {
    if (std::find(numbers.begin(), at, *at) != at)
      throw Error(Code::InvalidArgument, Format(Msg::TargetDiskNamedTwice, targets.GetName(), *at));
  }
}

/// An empty list selects nothing, and the recovery would succeed having done nothing.
template <typename List>
void RefuseEmptyList(const List& option) {
  if (option.IsGiven() && option.Optional()->empty())
    throw MakeMissingParameterError(option.GetName());
}

DiskManagement::DriverStorage MakeDriverLocation(const CommonLocationOption& option) {
  const std::optional<std::u16string> path = option.GetLocation();
  if (!path)
    ThrowNullOptional();
  return {.Path = *path, .Credentials = option.GetLogon(), .HighPriority = false};
}

}  // namespace

DiskRestoreOptionSet::DiskRestoreOptionSet(OptionSource& source)
  : DriverPath("ur_path", source), DriverLocation("ur_driver", source) {
  Consume(source, Disks, Volumes, MbrDisks, TargetDisks, TargetVolumes, TargetMbrDisks, Start, Size,
          Fat16To32, Ext2To3, PartitionType, PreserveMbrSwitch, DriverPath, DriverLocation,
          OssNumbers, NtSignature, UseAllSpaceFlag, VmDiskTypes, VmDiskProvisioning, VmDiskStorages,
          VmDiskSizes, RecoveryMode, BootModeText);
  RefuseEmptyList(Disks);
  RefuseEmptyList(Volumes);
  RefuseEmptyList(MbrDisks);
  RefuseEmptyList(TargetDisks);
  RefuseEmptyList(TargetVolumes);
  RefuseEmptyList(TargetMbrDisks);
}

void DiskRestoreOptionSet::Validate() const {
  ValidateDisks();
  ValidateVolumes();
  ValidateMbrs();
  ValidateDiskOptions();
  if (TargetVolumes.IsGiven() && Start.IsGiven())
    ThrowExclusive(TargetVolumes, Start);
}

void DiskRestoreOptionSet::ValidateDisks() const {
  if (Disks.IsGiven() && TargetDisks.IsGiven() && CountOf(Disks) != CountOf(TargetDisks))
    throw Error(Code::DiskCountsDiffer, Msg::DiskCountsDiffer);
  RefuseRepeatedDisk(TargetDisks);
  if (!Disks.IsGiven() && TargetDisks.IsGiven() && !Volumes.IsGiven())
    ThrowRequires(TargetDisks, Disks);
}

void DiskRestoreOptionSet::ValidateVolumes() const {
  if (!Volumes.IsGiven() && TargetVolumes.IsGiven())
    ThrowRequires(TargetVolumes, Volumes);
  if (Volumes.IsGiven() && TargetVolumes.IsGiven() && CountOf(Volumes) != CountOf(TargetVolumes))
    throw Error(Code::VolumeCountsDiffer, Msg::VolumeCountsDiffer);
  if (Volumes.IsGiven() && Disks.IsGiven())
    ThrowExclusive(Volumes, Disks);
  if (Volumes.IsGiven() && TargetVolumes.IsGiven() && TargetDisks.IsGiven())
    ThrowExclusive(TargetVolumes, TargetDisks);
}

void DiskRestoreOptionSet::ValidateMbrs() const {
  if (TargetMbrDisks.IsGiven() && !MbrDisks.IsGiven())
    ThrowRequires(TargetMbrDisks, MbrDisks);
  if (MbrDisks.IsGiven() && TargetMbrDisks.IsGiven() &&
      CountOf(MbrDisks) != CountOf(TargetMbrDisks))
    throw Error(Code::MbrCountsDiffer, Msg::MbrCountsDiffer);
  RefuseRepeatedDisk(TargetMbrDisks);
  if (MbrDisks.IsGiven() && Disks.IsGiven())
    ThrowExclusive(Disks, MbrDisks);
  if (MbrDisks.IsGiven() && !Volumes.IsGiven())
    ThrowRequires(MbrDisks, Volumes);
}

void DiskRestoreOptionSet::ValidateDiskOptions() const {
  if (VmDiskTypes.IsGiven() && !VmDiskSizes.IsGiven())
    ThrowRequires(VmDiskTypes, VmDiskSizes);
  if (VmDiskTypes.IsGiven() && CountOf(VmDiskTypes) != CountOf(VmDiskSizes))
    ThrowCountsDiffer(VmDiskTypes);
  if (!VmDiskTypes.IsGiven() && VmDiskProvisioning.IsGiven() && !VmDiskSizes.IsGiven())
    ThrowRequires(VmDiskProvisioning, VmDiskSizes);
  if (VmDiskProvisioning.IsGiven() &&
      CountOf(VmDiskProvisioning) !=
          (VmDiskTypes.IsGiven() ? CountOf(VmDiskTypes) : CountOf(VmDiskSizes)))
    ThrowCountsDiffer(VmDiskProvisioning);
  if (!VmDiskTypes.IsGiven() && !VmDiskProvisioning.IsGiven() && VmDiskStorages.IsGiven() &&
      !VmDiskSizes.IsGiven())
    ThrowRequires(VmDiskStorages, VmDiskSizes);
  if (VmDiskStorages.IsGiven() && CountOf(VmDiskStorages) != CountOf(VmDiskSizes))
    ThrowCountsDiffer(VmDiskStorages);
}

std::optional<bool> DiskRestoreOptionSet::GetIncrementalRollback() const {
  if (!RecoveryMode.IsGiven())
    return std::nullopt;
  return RecoveryMode.Value() == RecoverModes::Incremental;
}

std::optional<std::uint64_t> DiskRestoreOptionSet::GetSizeInBytes(std::uint64_t sectorSize) const {
  if (!Size.IsGiven())
    return std::nullopt;
  return Utils::SizeToBytes(Size.Value(), sectorSize);
}

bool DiskRestoreOptionSet::FillVolumeContext(DiskManagement::Context& context,
                                             const std::optional<Utils::Size>& start,
                                             std::uint64_t sectorSize) const {
  bool wrote = false;
  if (start) {
    context.Offset = Utils::SizeToBytes(*start, sectorSize);
    wrote = true;
  }
  if (const auto bytes = GetSizeInBytes(sectorSize)) {
    context.Size = bytes;
    wrote = true;
  }
  if (PartitionType.IsGiven() && WritePartitionType(PartitionType.Value().Typed(), context))
    wrote = true;
  if (const auto incremental = GetIncrementalRollback()) {
    context.IncrementalRestore = incremental;
    wrote = true;
  }
  return wrote;
}

NtSignatureMode DiskRestoreOptionSet::ParseNTSignature() const {
  return ParseNtSignatureOption(NtSignature);
}

BootMode DiskRestoreOptionSet::ParseBootMode() const {
  return ParseBootModeOption(BootModeText);
}

bool DiskRestoreOptionSet::GetUniversalRestoreLocations(
    std::list<DiskManagement::DriverStorage>& storages) const {
  bool any = false;
  for (const CommonLocationOption* option : {&DriverPath, &DriverLocation}) {
    if (option->IsGiven()) {
      storages.push_back(MakeDriverLocation(*option));
      any = true;
    }
  }
  return any;
}

NtSignatureMode ParseNtSignatureOption(const TextOption& option) {
  if (!option.IsGiven())
    return NtSignatureMode::NT_SIGNATURE_AUTO;
  constexpr std::pair<std::u16string_view, NtSignatureMode> Keywords[] = {
      {u"new", NtSignatureMode::NT_SIGNATURE_NEW},
      {u"existing", NtSignatureMode::NT_SIGNATURE_LITE},
      {u"backup", NtSignatureMode::NT_SIGNATURE_COPY},
      {u"auto", NtSignatureMode::NT_SIGNATURE_AUTO},
  };
  const std::u16string& text = option.Value().Typed();
  for (const auto& [word, mode] : Keywords) {
    if (text == word)
      return mode;
  }
  throw Error(Code::InvalidValueForParameter,
              Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

BootMode ParseBootModeOption(const TextOption& option) {
  if (!option.IsGiven())
    return GetDefaultRestoreBootMode();
  const std::u16string& text = option.Value().Typed();
  if (const auto mode = FindBootModeKeyword(text))
    return *mode;
  throw Error(Code::InvalidBootMode,
              Format(Msg::ValueInvalidForParameter, option.Shown(), option.GetName()));
}

bool WritePartitionType(std::u16string_view type, DiskManagement::Context& context) {
  if (type == u"active")
    context.Active = true;
  else if (type == u"primary")
    context.Primary = true;
  else if (type == u"logical")
    context.Primary = false;
  else
    return false;
  return true;
}

}  // namespace CommandLine
