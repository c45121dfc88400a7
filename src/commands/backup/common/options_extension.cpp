#include "commands/backup/common/options_extension.h"

#include "framework/addons/addon.h"

namespace CommandLine::BackupCommand {

Common::Error MasterBackupOptionsExtension::ConsumeOptions(OptionSource& source) {
  for (OptionsExtension* extension : Extensions) {
    if (Common::Error failure = extension->ConsumeOptions(source))
      return failure;
  }
  return {};
}

Common::Error MasterBackupOptionsExtension::ApplyOptions(Gtob::Dto::ProtectionOptions& settings,
                                                         Gtob::Dto::ProtectionSet& source) {
  for (OptionsExtension* extension : Extensions) {
    if (Common::Error failure = extension->ApplyOptions(settings, source))
      return failure;
  }
  return {};
}

std::unique_ptr<OptionsExtension> CreateMasterBackupOptionsExtension(
    const Core::AddonSource& addons) {
  return std::make_unique<MasterBackupOptionsExtension>(addons.GetAll<OptionsExtension>());
}

UncheckedOptionsExtension::UncheckedOptionsExtension(ExecutionContext& context)
  : Extension(CreateMasterBackupOptionsExtension(context.GetAddonSource())) {
  static_cast<void>(Extension->ConsumeOptions(context.GetOptions()));
}

void UncheckedOptionsExtension::ApplyTo(Gtob::Dto::ProtectionPlan& plan) const {
  static_cast<void>(Extension->ApplyOptions(plan.Options, plan.Target));
}

}  // namespace CommandLine::BackupCommand
