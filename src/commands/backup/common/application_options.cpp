#include "commands/backup/common/application_options.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "framework/utils/error_codes.h"
#include "messages/backup_commands.h"
#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {
namespace {

// The services compare these as texts: the mixed letter case is theirs.
struct KnownApplication {
  std::string_view Name;
  std::string_view Id;
};

constexpr KnownApplication KnownApplications[] = {
    {"mssql", "BC3DA61F-A909-4A22-852E-81B3D92A4B94"},
    {"exchange", "9127E80B-C6C3-4bbf-817D-517E4CE428FC"},
    {"ad", "017131FD-ABB7-4B39-8C5A-6F0A8EB70966"},
};

}  // namespace

std::string GetApplicationIDFromName(std::string_view name) {
  for (const auto& [known, id] : KnownApplications) {
    if (name == known)
      return std::string(id);
  }
  throw Common::Error(Code::UnknownApplication,
                      Format(Msg::UnknownApplication, Common::Utf8ToUtf16(name)));
}

void ApplyApplicationOptions(const ApplicationAwareOption& options,
                             Gtob::Dto::ProtectionOptions& settings) {
  if (!options.IsGiven())
    return;
  // What the other options have written there stays.
  Gtob::Dto::ApplicationProtectionParameters parameters =
      settings.SpecificParameters
          ? Gtob::Dto::ApplicationProtectionParameters(Por::Unit(*settings.SpecificParameters))
          : Gtob::Dto::ApplicationProtectionParameters();
  parameters.SetIgnoreApplicationBackupErrors(options.GetIgnoreAppErrors().value_or(false));
  if (const auto& names = options.GetApplications()) {
    std::vector<std::string> ids;
    ids.reserve(names->size());
    for (const std::string& name : *names)
      ids.push_back(GetApplicationIDFromName(name));
    parameters.SetApplications(ids);
  }
  settings.SpecificParameters = Por::Share(parameters.CloneUnit());
}

}  // namespace CommandLine::BackupCommand
