#pragma once

#include <memory>

#include "framework/host_api/environment_options.h"
#include "framework/host_api/option_source.h"

namespace Por {
class Unit;
}

namespace CommandLine {

/// An add-on that reads the general options of its command set.
class OptionsParserFactory {
public:
  /// Takes the general options out of `options`, which belong to the parsed `command`. Throws
  /// Common::Error: Code::OtherCommandSet means that the next factory should be asked.
  virtual std::unique_ptr<EnvironmentOptions> CreateEnvironmentOptionsParser(
      const Por::Unit& command, OptionSource& options, bool creationFlag) = 0;

protected:
  ~OptionsParserFactory() = default;
};

}  // namespace CommandLine
