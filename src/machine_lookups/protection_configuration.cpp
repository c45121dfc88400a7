#include "machine_lookups/protection_configuration.h"

#include "base/common/trace.h"
#include "framework/utils/execute_request.h"
#include "interfaces/configuration.h"
#include "requests/access/unanswered.h"
#include "types/disk.h"

namespace CommandLine {

using namespace ConfigurationManagement;

ProtectionConfiguration GetProtectionConfiguration(RemoteAccess& target) {
  ProtectionConfiguration builtIn;
  std::list<std::shared_ptr<ConfigurationBase>> found;
  const Common::Error failure =
      ExecuteRequest(ConfigurationManager::MakeGetConfigurationRequest({builtIn.GetPolyType()},
                                                                       /*getDefault=*/false, found),
                     target);
  if (Binding::IsUnanswered(failure))
    throw failure;  // the settings may differ from the defaults
  if (failure) {
    TraceError(Common::TraceLevel::Warning, failure);
    return builtIn;
  }
  if (found.empty())
    return builtIn;
  const auto kept = std::dynamic_pointer_cast<ProtectionConfiguration>(found.front());
  return kept ? *kept : builtIn;
}

void ApplyDefaultDiskRestoreOptions(const RestoreConfiguration& defaults,
                                    DiskManagement::RestoreBackupOptions& options) {
  if (defaults.PrePostCommands.UsePreCommands)
    options.PreSnapshotCmd = defaults.PrePostCommands.PreCommands;
  if (defaults.PrePostCommands.UsePostCommands)
    options.PostSnapshotCmd = defaults.PrePostCommands.PostCommands;

  options.ValidateBefore = defaults.Additional.ValidateBackupBefore;
  options.CheckFS = defaults.Additional.CheckFileSystemAfter;
  options.ChangeSid = defaults.Additional.ChangeSIDAfter;
  options.RebootAfterOperation = defaults.Additional.RebootAfterOperation;
  options.RunBareMetalRestore = defaults.Additional.RunBareMetalRestoreTask;
  options.FtpConfiguration = defaults.Additional.FtpConfiguration;
  options.Priority = defaults.RestorePriority;
}

}  // namespace CommandLine
