#include "commands/backup/common/unresolved_items.h"

#include <algorithm>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/string_utils.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

/// A typed path may hold a logon, or stand where the line keeps it back.
Common::Error MakeUnresolvedError(std::vector<std::u16string> names, const ShownName& show) {
  for (std::u16string& name : names)
    name = show ? show(name) : MaskValue(name);
  return {Code::ItemNotResolved, Format(Msg::ItemNotResolved, Utils::Join(names))};
}

}  // namespace

void CheckResolvedSource(const Gtob::Dto::ProtectionSet& source,
                         const std::vector<std::u16string>& typed,
                         const std::vector<std::u16string>& unresolved,
                         const BackupPrinter& printer, const ShownName& show) {
  if (source.Inclusions.empty())
    throw MakeUnresolvedError(typed, show);
  for (const std::u16string& name : unresolved)
    printer.PrintWarning(MakeUnresolvedError({name}, show));
}

}  // namespace CommandLine::BackupCommand
