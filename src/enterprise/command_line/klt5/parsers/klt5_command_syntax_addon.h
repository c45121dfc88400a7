#pragma once

#include "enterprise/command_line/klt5/parsers/klt5_command_syntax.h"
#include "enterprise/core/addons/addon.h"

namespace CommandLine {

/// Offers our syntax to the host.
class KLT5CommandSyntaxAddon final : public KLT5CommandSyntax, public Core::AddonImpl {
public:
  KLT5CommandSyntaxAddon() : AddonImpl("KLT5CommandSyntax", 1) {
    RegisterInterface<CommandSyntax>();
  }
};

}  // namespace CommandLine
