#include "framework/utils/parse_command.h"

#include "framework/host_api/execution_context.h"
#include "framework/utils/argument_text.h"
#include "framework/utils/command_tree.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/known_option_names.h"
#include "framework/utils/master_command_syntax.h"
#include "framework/utils/trace_utils.h"
#include "messages/command_utils.h"

namespace CommandLine {

using Common::Error;

Por::Unit ParseCommand(std::vector<std::u16string> tokens, const Core::AddonSource& addons,
                       ArgumentForm form) {
  try {
    // What is shown of the line, in the trace, the log and a refusal, keeps back the values of
    // unknown options, such as a mistyped password.
    const OptionNamesOf known = [&](const Por::Unit& name) {
      Por::Unit named;
      named.Set(CommandTree::CommandName, name);
      return LineNames{.IsTaken = KnownOptionNames(named, addons),
                       .CommandWords = CountCommandWords(name, addons),
                       .TakesFurther = FurtherValueNames(addons)};
    };
    Por::Unit command = MasterCommandSyntax(addons).Take(tokens, form, known);
    TraceCommand(Common::TraceLevel::Information, command);
    return command;
  } catch (const Error& cause) {
    throw Error(Code::InvalidFormat, Msg::CommandLineInvalid).SetNested(cause);
  }
}

Por::Unit ParseCommand(std::span<const std::u16string> tokens, const Core::AddonSource& addons,
                       ArgumentForm form) {
  return ParseCommand(std::vector<std::u16string>(tokens.begin(), tokens.end()), addons, form);
}

Error RunCommandLine(std::vector<std::u16string> tokens, ExecutionContext& context,
                     ArgumentForm form) {
  return context.GetCommandRunner().Run(
      ParseCommand(std::move(tokens), context.GetAddonSource(), form));
}

Error RunTypedCommandText(std::u16string line, ExecutionContext& context,
                          const std::function<void(const Por::Unit& command)>& parsed) {
  std::vector<std::u16string> tokens = Utils::SplitArguments(line);
  // Its arguments hold all that it says.
  std::u16string().swap(line);
  Por::Unit command = ParseCommand(std::move(tokens), context.GetAddonSource(), ArgumentForm::Line);
  if (parsed)
    parsed(command);
  return context.GetCommandRunner().RunAtPrompt(std::move(command));
}

}  // namespace CommandLine
