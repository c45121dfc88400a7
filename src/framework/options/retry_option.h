#pragma once

#include "framework/host_api/environment_options.h"
#include "framework/options/composite_option.h"
#include "framework/options/value_options.h"
#include "framework/utils/time_text.h"

namespace CommandLine {

/// "--retry_count=3 --retry_delay=10m", in either order and wherever they stand on the line.
class RetryOption final : public UnorderedCompositeOption {
public:
  explicit RetryOption(std::string_view countName = "retry_count",
                       std::string_view delayName = "retry_delay");

  /// Throws Code::MissingParameter for a count without a delay, or a delay without a count. A
  /// command that takes either alone does not call it.
  void Validate() const;
  /// Nothing unless both were given.
  std::optional<RetrySettings> GetSettings() const;

  /// Each as given, apart from the other.
  const std::optional<std::uint32_t>& GetCount() const { return Count.Optional(); }
  /// In seconds.
  const std::optional<std::uint32_t>& GetDelay() const { return Delay.Optional(); }

private:
  DWordOption Count;
  ValueOption<std::uint32_t, Utils::ParseTimeSpanSeconds> Delay;
};

}  // namespace CommandLine
