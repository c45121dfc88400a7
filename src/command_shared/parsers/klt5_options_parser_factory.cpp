#include "command_shared/parsers/klt5_options_parser_factory.h"

#include "command_shared/parsers/klt5_environment_options_parser.h"
#include "framework/utils/command_tree.h"
#include "messages/command_syntax.h"

namespace CommandLine {

KLT5OptionsParserFactory::KLT5OptionsParserFactory() : AddonImpl("KLT5OptionsParserFactory", 0) {
  // The cast that the compiler makes: a start reads no type information for it.
  RegisterInterface(typeid(OptionsParserFactory*).name(), static_cast<OptionsParserFactory*>(this));
}

std::unique_ptr<EnvironmentOptions> KLT5OptionsParserFactory::CreateEnvironmentOptionsParser(
    const Por::Unit& command, OptionSource& options, bool creationFlag) {
  const Por::Unit& name = GetCommandName(command);
  if (!name.HasProperty(CommandTree::Set))
    throw Common::Error(Code::OtherCommandSet, Msg::CommandSetMissing);
  if (GetCommandSet(name) != ProductCommandSet)
    throw Common::Error(Code::OtherCommandSet, Msg::CommandSetInvalid);
  return std::make_unique<KLT5EnvironmentOptionsParser>(options, creationFlag);
}

}  // namespace CommandLine
