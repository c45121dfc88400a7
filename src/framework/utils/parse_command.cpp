#include "framework/utils/parse_command.h"

#include "framework/host_api/execution_context.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/known_option_names.h"
#include "framework/utils/master_command_syntax.h"
#include "framework/utils/secret_arguments.h"
#include "framework/utils/trace_utils.h"
#include "messages/command_utils.h"

namespace CommandLine {

using Common::Error;

Por::Unit ParseCommand(std::span<const std::u16string> tokens, const Core::AddonSource& addons,
                       ArgumentForm form) {
  try {
    Por::Unit command = MasterCommandSyntax(addons).Parse(tokens, form);
    // What is shown of the line, in the trace and the log, keeps back the values of unknown
    // options, such as a mistyped password.
    const KnownOptionNames known(command, addons);
    if (command.Find(CommandTree::RawCommand))
      command.Set(CommandTree::RawCommand, RenderRawCommand(tokens, std::cref(known)));
    TracePor(Common::TraceLevel::Information, command, std::cref(known));
    return command;
  } catch (const Error& cause) {
    throw Error(Code::InvalidFormat, Msg::CommandLineInvalid).SetNested(cause);
  }
}

Error RunCommandLine(std::span<const std::u16string> tokens, ExecutionContext& context,
                     ArgumentForm form) {
  return context.GetCommandRunner().Run(ParseCommand(tokens, context.GetAddonSource(), form));
}

Error RunTypedCommandText(std::u16string_view line, ExecutionContext& context) {
  return context.GetCommandRunner().RunAtPrompt(
      ParseCommand(Utils::SplitArguments(line), context.GetAddonSource(), ArgumentForm::Line));
}

}  // namespace CommandLine
