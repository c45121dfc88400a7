/*
 * Translates application names into the identifiers the services know and merges them, with the
 * setting for ignoring application errors, into a plan's specific parameters. The merge works on a
 * separate parameters object that replaces the stored one only in the last statement, so a refused
 * name throws before the settings change.
 */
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

std::string GetApplicationIDFromName(std::u16string_view name, const Common::ShownValue& shown) {
  const std::string narrow = Common::Utf16ToUtf8(name);
  for (const auto& [known, id] : KnownApplications) {
    if (narrow == known)
      return std::string(id);
  }
  throw Common::Error(Code::UnknownApplication, Format(Msg::UnknownApplication, shown));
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
  // Written even when the user gave no value: false then replaces whatever was stored before.
  parameters.SetIgnoreApplicationBackupErrors(options.GetIgnoreAppErrors().value_or(false));
  // Without a list the applications already stored are kept; a given list is set as a whole.
  if (const TextListOption& names = options.GetApplications(); names.IsGiven()) {
    std::vector<std::string> ids;
    ids.reserve(names.Value().size());
    // The index pairs each name with its own shown text, which the refusal quotes.
    for (std::size_t index = 0; index < names.Value().size(); ++index)
      ids.push_back(GetApplicationIDFromName(names.Value()[index].Typed(), names.ShownAt(index)));
    parameters.SetApplications(ids);
  }
  settings.SpecificParameters = Por::Share(parameters.CloneUnit());
}

}  // namespace CommandLine::BackupCommand
