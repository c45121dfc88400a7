/*
 * Decides how a lookup that missed some names ends: one error over all typed names when the source
 * is empty, else one warning per missed name.
 */
#include "commands/backup/common/unresolved_items.h"

#include <algorithm>

#include "base/common/format.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

Common::Error MakeUnresolvedError(const std::vector<std::u16string>& shown) {
  return {Code::ItemNotResolved, Format(Msg::ItemNotResolved, Utils::Join(shown))};
}

}  // namespace

void CheckResolvedSource(const Gtob::Dto::ProtectionSet& source,
                         const std::vector<std::u16string>& typed,
                         const std::vector<std::u16string>& unresolved,
                         const BackupPrinter& printer) {
  if (source.Inclusions.empty())
    throw MakeUnresolvedError(typed);
  // Each name goes in a list of its own, so two missed names give two warnings, not one joined
  // text.
  for (const std::u16string& name : unresolved)
    printer.PrintWarning(MakeUnresolvedError({name}));
}

}  // namespace CommandLine::BackupCommand
