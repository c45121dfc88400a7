#pragma once

#include <string_view>

#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// The kind of a backup of virtual machines, and of a server's configuration.
inline constexpr std::u16string_view VmsBackupType = u"gct::vms";

/// Makes `type`, such as "gct::vms", the kind of backup that the plan's specific parameters name.
/// What else they hold stays.
void SetBackupType(Gtob::Dto::ProtectionOptions& settings, std::u16string_view type);

}  // namespace CommandLine::BackupCommand
