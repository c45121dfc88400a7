#include "enterprise/command_line/addons_common/klt5_common_executor.h"

#include "enterprise/command_line/addons_common/help_text.h"
#include "enterprise/command_line/utils/command_tree.h"

namespace CommandLine {
namespace {

constexpr std::uint32_t ExecutorId = 1;

std::u16string_view TextOf(std::optional<Common::MessageId> message) {
  return message ? Messages::GetText(*message) : u"";
}

}  // namespace

KLT5CommonExecutor::KLT5CommonExecutor(const ExecutorInfo& info)
  : AddonImpl(info.Name, ExecutorId),
    Info(info),
    Syntax(CreateCommandSyntaxUnit(info.Words[0], info.Words[1], info.Words[2])) {
  // What RegisterInterface<CommandExecutor>() would find by a cast at run time, for each of the
  // hundred executors at every start.
  RegisterInterface(typeid(CommandExecutor*).name(), static_cast<CommandExecutor*>(this));
}

std::u16string KLT5CommonExecutor::GetDescription() const {
  if (!Info.Description && !Info.Parameters)
    return {};
  return ComposeHelpText(TextOf(Info.Description), TextOf(Info.Parameters));
}

Common::Error KLT5CommonExecutor::Run(ExecutionContext& context) {
  try {
    Execute(context);
    return {};
  } catch (const Common::Error& error) {
    return error;
  }
}

}  // namespace CommandLine
