#pragma once

#include <memory>
#include <vector>

#include "framework/host_api/option_source.h"

namespace Por {
class Unit;
}

namespace CommandLine {

/// The options of one parsed command line, and which of them have been taken.
class ParsedOptions final : public OptionSource {
public:
  /// Reads the options where they lie in the command tree, which must outlive this object: one
  /// option may hold thousands of values, which are not copied.
  explicit ParsedOptions(const Por::Unit& command);
  /// The same, keeping the tree.
  explicit ParsedOptions(Por::Unit&& command);
  ParsedOptions(const Por::Unit&& command) = delete;
  ~ParsedOptions();

  /// To be called once the general options have been taken, and before the command takes its own.
  /// A "credentials" that is taken by now belongs to --host or --log, and is not offered again.
  /// `environment` must outlive this object.
  void SetEnvironmentOptions(const EnvironmentOptions& environment);

  void ConsumeBy(std::span<OptionConsumer* const> consumers) override;
  /// Throws until they have been set.
  const EnvironmentOptions& GetEnvironmentOptions() const override;

private:
  class Option;

  void Read(const Por::Unit& command);

  std::unique_ptr<const Por::Unit> Kept;
  std::vector<Option> Options;
  const EnvironmentOptions* Environment = nullptr;
};

}  // namespace CommandLine
