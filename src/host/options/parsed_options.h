#pragma once

#include <vector>

#include "framework/host_api/option_source.h"

namespace Por {
class Unit;
}

namespace CommandLine {

/// The options of one parsed command line, and which of them have been taken.
class ParsedOptions final : public OptionSource {
public:
  /// Takes the options out of the command tree, which keeps the rest.
  explicit ParsedOptions(Por::Unit& command);
  /// Keeps its own copy of the options of the command tree.
  explicit ParsedOptions(const Por::Unit& command);
  ~ParsedOptions();

  /// To be called once the general options have been taken, and before the command takes its own.
  /// A "credentials" that is taken by now belongs to --host or --log, and is not offered again;
  /// every other option taken by now is general (CommandOption::IsGeneral).
  /// `environment` must outlive this object.
  void SetEnvironmentOptions(const EnvironmentOptions& environment);

  void ConsumeBy(std::span<OptionConsumer* const> consumers) override;
  /// Throws until they have been set.
  const EnvironmentOptions& GetEnvironmentOptions() const override;

private:
  class Option;

  std::vector<Option> Options;
  const EnvironmentOptions* Environment = nullptr;
};

}  // namespace CommandLine
