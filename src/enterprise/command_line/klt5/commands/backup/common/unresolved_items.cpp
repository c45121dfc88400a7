/*
 * Decides what happens to names that matched no item. With nothing included it throws one error
 * that lists the typed names; otherwise it prints a separate warning for each unresolved name and
 * lets the caller go on. Both messages come from one helper, which masks the names before they are
 * joined.
 */
#include "enterprise/command_line/klt5/commands/backup/common/unresolved_items.h"

#include <algorithm>

#include "core/common/format.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/secret_arguments.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

/// A typed path may hold a logon.
Common::Error MakeUnresolvedError(std::vector<std::u16string> names) {
  // The vector is taken by value, so masking changes this copy and not the caller's list.
  std::ranges::transform(names, names.begin(), MaskArgument);
  return {Code::ItemNotResolved, Format(Msg::ItemNotResolved, Utils::Join(names))};
}

}  // namespace

void CheckResolvedSource(const Gtob::Dto::ProtectionSet& source,
                         const std::vector<std::u16string>& typed,
                         const std::vector<std::u16string>& unresolved,
                         const BackupPrinter& printer) {
  if (source.Inclusions.empty())
    throw MakeUnresolvedError(typed);
  for (const std::u16string& name : unresolved)
    printer.PrintWarning(MakeUnresolvedError({name}));
}

}  // namespace CommandLine::BackupCommand
