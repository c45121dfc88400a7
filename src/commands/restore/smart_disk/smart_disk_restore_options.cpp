#include "commands/restore/smart_disk/smart_disk_restore_options.h"

#include "base/common/format.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/smart_disk/smart_disk_error_codes.h"
#include "framework/utils/parameter_errors.h"
#include "messages/parameters.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

using Common::Error;
using DiskManagement::NtSignatureMode;

/// An empty list names nothing, and the recovery would succeed having done nothing.
void RefuseEmptyList(const PatternList& option) {
  if (option.IsGiven() && option.Value().empty())
    throw MakeMissingParameterError(option.GetName());
}

[[noreturn]] void ThrowExclusive(const OptionConsumerBase& one, const OptionConsumerBase& other) {
  throw Error(Code::InvalidArgument,
              Format(Msg::ParametersExclusive, one.GetName(), other.GetName()));
}

}  // namespace

SmartDiskRestoreOptions::SmartDiskRestoreOptions(OptionSource& source)
  : DriverPath("ur_path", source), DriverLocation("ur_driver", source) {
  Consume(source, Disks, Volumes, TargetDisks, TargetVolumes, Start, Size, Fat16To32, Ext2To3,
          PartitionType, PreserveMbr, DriverPath, DriverLocation, OssNumbers, NtSignature,
          UseAllSpace, BootModeText, RecoveryMode);
  const PatternList* const lists[] = {&Disks, &Volumes, &TargetDisks, &TargetVolumes};
  for (const PatternList* list : lists)
    RefuseEmptyList(*list);
}

void SmartDiskRestoreOptions::Validate() const {
  if (!Disks.IsGiven() && !Volumes.IsGiven())
    throw Error(Code::NotEnoughDiskParameters, Msg::NotEnoughDiskParameters);
  // Target volumes of disks would be mapped to nothing, and disks beside volumes left out.
  if (TargetVolumes.IsGiven() && !Volumes.IsGiven())
    throw MakeRequiresParameterError(TargetVolumes.GetName(), Volumes.GetName(),
                                     Code::InvalidArgument);
  if (Volumes.IsGiven() && Disks.IsGiven())
    ThrowExclusive(Volumes, Disks);
  if (TargetVolumes.IsGiven() && Start.IsGiven())
    ThrowExclusive(TargetVolumes, Start);
}

NtSignatureMode SmartDiskRestoreOptions::ParseNTSignature() const {
  return ParseNtSignatureOption(NtSignature);
}

BootMode SmartDiskRestoreOptions::ParseBootMode() const {
  return ParseBootModeOption(BootModeText);
}

std::optional<bool> SmartDiskRestoreOptions::GetIncrementalRecovery() const {
  if (!RecoveryMode.IsGiven())
    return std::nullopt;
  return RecoveryMode.Value() == MigrationManagement::RecoverModes::Incremental;
}

}  // namespace CommandLine::RestoreCommand
