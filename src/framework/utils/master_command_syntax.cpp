#include "framework/utils/master_command_syntax.h"

#include "data/por/unit.h"
#include "framework/addons/addon.h"
#include "framework/utils/error_codes.h"
#include "messages/command_utils.h"

namespace CommandLine {

MasterCommandSyntax::MasterCommandSyntax(const Core::AddonSource& addons)
  : Syntaxes(addons.GetAll<CommandSyntax>()) {}

Por::Unit MasterCommandSyntax::Parse(std::span<const std::u16string> tokens, ArgumentForm form) {
  for (CommandSyntax* syntax : Syntaxes) {
    try {
      return syntax->Parse(tokens, form);
    } catch (const Common::Error& error) {
      if (error.GetCode() != Code::OtherCommandSet)
        throw;
    }
  }
  throw Common::Error(Code::NoSyntax, Msg::CommandSyntaxNotFound);
}

Por::Unit MasterCommandSyntax::Take(std::vector<std::u16string>& tokens, ArgumentForm form,
                                    const OptionNamesOf& known) {
  for (CommandSyntax* syntax : Syntaxes) {
    try {
      return syntax->Take(tokens, form, known);
    } catch (const Common::Error& error) {
      if (error.GetCode() != Code::OtherCommandSet)
        throw;
    }
  }
  throw Common::Error(Code::NoSyntax, Msg::CommandSyntaxNotFound);
}

}  // namespace CommandLine
