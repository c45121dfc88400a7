#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/command_syntax.h"

namespace Core {
class AddonSource;
}

namespace CommandLine {

class ExecutionContext;

/// The command tree of the arguments, in whichever of the add-ons' syntaxes they are written. Any
/// failure is thrown as Code::InvalidFormat, with its cause nested. The texts of the arguments go
/// into the tree, not copies of them.
Por::Unit ParseCommand(std::vector<std::u16string> tokens, const Core::AddonSource& addons,
                       ArgumentForm form = ArgumentForm::CommandLine);
/// The same of arguments that the caller keeps.
Por::Unit ParseCommand(std::span<const std::u16string> tokens, const Core::AddonSource& addons,
                       ArgumentForm form = ArgumentForm::CommandLine);

/// Runs one command from inside another. A line that does not parse is thrown; the failure of the
/// command itself is returned.
[[nodiscard]] Common::Error RunCommandLine(std::vector<std::u16string> tokens,
                                           ExecutionContext& context, ArgumentForm form);
/// The same for a line of text that a person typed at a prompt (see Utils::SplitArguments), which
/// Ctrl-C ends alone: the service is asked to stop the activity that the command started, and the
/// interrupt is returned.
/// `parsed`, if any, is given the command as parsed, before it runs.
[[nodiscard]] Common::Error RunTypedCommandText(
    std::u16string line, ExecutionContext& context,
    const std::function<void(const Por::Unit& command)>& parsed = {});

}  // namespace CommandLine
