#pragma once

#include <string_view>

#include "data/por/unit.h"
#include "framework/host_api/environment_options.h"
#include "host/options/parsed_options.h"

namespace Testing {

/// The command tree of a line in our syntax. Double quotes group words, as in a batch file.
Por::Unit ParseLine(std::string_view line);

/// The general options of a command line that has none.
struct DefaultEnvironment final : CommandLine::EnvironmentOptions {
  bool IsProgressEnabled() const override { return false; }
  bool IsSilentMode() const override { return false; }
  bool IsRebootRequested() const override { return false; }
  bool IsAsync() const override { return false; }
  CommandLine::ConnectionSettings GetConnectionSettings() const override {
    return {u"localhost", {}, {}};
  }
  CommandLine::ServiceKind GetServiceKind() const override {
    return CommandLine::ServiceKind::ManagedMachine;
  }
  CommandLine::LogSettings GetLogSettings() const override { return {}; }
  CommandLine::OutputFormat GetOutputFormat() const override { return {}; }
  std::u16string GetForceAnswer() const override { return {}; }
  std::optional<CommandLine::RetrySettings> GetRetrySettings() const override { return {}; }
  bool GetCreationFlag() const override { return CreationFlag; }

  bool CreationFlag = true;
};

/// The host's own option source, over options written as on a command line:
///
///     GivenOptions given("--tape=7 --description=\"off site\"");
///     Consume(given, tape, description);
class GivenOptions final : public CommandLine::OptionSource {
public:
  explicit GivenOptions(std::string_view options);

  void ConsumeBy(std::span<CommandLine::OptionConsumer* const> consumers) override {
    Options.ConsumeBy(consumers);
  }
  const CommandLine::EnvironmentOptions& GetEnvironmentOptions() const override {
    return Options.GetEnvironmentOptions();
  }

  DefaultEnvironment Environment;
  /// The whole tree, of a command named "test".
  const Por::Unit Command;
  CommandLine::ParsedOptions Options;
};

}  // namespace Testing
