#pragma once

#include "enterprise/command_support/host_api/options_parser_factory.h"
#include "enterprise/core/addons/addon.h"

namespace CommandLine {

/// Reads the general options of the command lines that are in our command set.
class KLT5OptionsParserFactory final : public OptionsParserFactory, public Core::AddonImpl {
public:
  KLT5OptionsParserFactory();

  std::unique_ptr<EnvironmentOptions> CreateEnvironmentOptionsParser(const Por::Unit& command,
                                                                     OptionSource& options,
                                                                     bool creationFlag) override;
};

}  // namespace CommandLine
