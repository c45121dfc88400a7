#pragma once

#include <string>
#include <vector>

#include "commands/backup/common/backup_printer.h"
#include "types/backup_plan.h"

namespace CommandLine::BackupCommand {

/// Ends the lookup of what a backup takes. When the source holds nothing, throws
/// Code::ItemNotResolved naming everything `typed`; otherwise each of `unresolved`, which found
/// nothing, is a warning on `printer`, and the backup goes on with what was found. Both are given
/// as the line shows what was typed of them (OptionConsumerBase::Show), which is how they are
/// named.
void CheckResolvedSource(const Gtob::Dto::ProtectionSet& source,
                         const std::vector<std::u16string>& typed,
                         const std::vector<std::u16string>& unresolved,
                         const BackupPrinter& printer);

}  // namespace CommandLine::BackupCommand
