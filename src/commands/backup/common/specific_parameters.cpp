/*
 * Swaps the backup type in the plan's specific parameters while keeping their other content: a
 * typed view starts from the unit already there, or empty, and its clone replaces the shared unit.
 */
#include "commands/backup/common/specific_parameters.h"

#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {

void SetBackupType(Gtob::Dto::ProtectionOptions& settings, std::u16string_view type) {
  Gtob::Dto::SpecificProtectionParameters parameters =
      settings.SpecificParameters
          ? Gtob::Dto::SpecificProtectionParameters(Por::Unit(*settings.SpecificParameters))
          : Gtob::Dto::SpecificProtectionParameters();
  parameters.SetBackupType(std::u16string(type));
  settings.SpecificParameters = Por::Share(parameters.CloneUnit());
}

}  // namespace CommandLine::BackupCommand
