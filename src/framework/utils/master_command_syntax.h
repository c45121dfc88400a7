#pragma once

#include <vector>

#include "framework/host_api/command_syntax.h"

namespace Core {
class AddonSource;
}

namespace CommandLine {

/// Hands a command line to the syntaxes of the host's add-ons, in their order, until one of them
/// does not answer Code::OtherCommandSet. Throws Code::NoSyntax when all do.
class MasterCommandSyntax final : public CommandSyntax {
public:
  explicit MasterCommandSyntax(const Core::AddonSource& addons);

  Por::Unit Parse(std::span<const std::u16string> tokens, ArgumentForm form) override;
  Por::Unit Take(std::vector<std::u16string>& tokens, ArgumentForm form,
                 const OptionNamesOf& known) override;

private:
  const std::vector<CommandSyntax*> Syntaxes;
};

}  // namespace CommandLine
