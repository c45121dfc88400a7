#pragma once

#include <string>
#include <string_view>

#include "framework/options/application_aware_option.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// Writes what the user asked of "--application_aware" into the plan's specific parameters, over
/// what is there already. Without the option the parameters stay the very same unit.
///
/// Throws Code::UnknownApplication for a name of "--applications" that is not known; the
/// parameters are then left as they were.
void ApplyApplicationOptions(const ApplicationAwareOption& options,
                             Gtob::Dto::ProtectionOptions& settings);

/// The identifier under which the services know an application that the user names, such as
/// "mssql". Names are compared exactly; an unknown one is refused, quoted as `shown`.
std::string GetApplicationIDFromName(std::u16string_view name, const Common::ShownValue& shown);

}  // namespace CommandLine::BackupCommand
