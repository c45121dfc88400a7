#pragma once

#include "command_shared/parsers/klt5_command_syntax.h"
#include "framework/addons/addon.h"

namespace CommandLine {

/// Offers our syntax to the host.
class KLT5CommandSyntaxAddon final : public KLT5CommandSyntax, public Core::AddonImpl {
public:
  KLT5CommandSyntaxAddon() : AddonImpl("KLT5CommandSyntax", 1) {
    RegisterInterface<CommandSyntax>();
  }
};

}  // namespace CommandLine
