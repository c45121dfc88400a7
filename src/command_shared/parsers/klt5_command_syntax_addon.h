#pragma once

#include "command_shared/parsers/klt5_command_syntax.h"
#include "framework/addons/addon.h"

namespace CommandLine {

/// Offers our syntax to the host.
class KLT5CommandSyntaxAddon final : public KLT5CommandSyntax, public Core::AddonImpl {
public:
  KLT5CommandSyntaxAddon() : AddonImpl("KLT5CommandSyntax", 1) {
    // The cast that the compiler makes: a start reads no type information for it.
    RegisterInterface(typeid(CommandSyntax*).name(), static_cast<CommandSyntax*>(this));
  }
};

}  // namespace CommandLine
