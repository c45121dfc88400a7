#pragma once

#include <functional>
#include <string>
#include <vector>

#include "commands/backup/common/backup_printer.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// Ends the lookup of what a backup takes. When the source holds nothing, throws
/// Code::ItemNotResolved naming everything `typed`; otherwise each of `unresolved`, which found
/// nothing, is a warning on `printer`, and the backup goes on with what was found. Each is named
/// as `show` shows it: as the option that took it shows it where it is one of its values.
using ShownName = std::function<std::u16string(std::u16string_view name)>;
void CheckResolvedSource(const Gtob::Dto::ProtectionSet& source,
                         const std::vector<std::u16string>& typed,
                         const std::vector<std::u16string>& unresolved,
                         const BackupPrinter& printer, const ShownName& show = {});

}  // namespace CommandLine::BackupCommand
