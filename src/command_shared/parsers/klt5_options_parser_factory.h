#pragma once

#include "framework/addons/addon.h"
#include "framework/host_api/options_parser_factory.h"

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
