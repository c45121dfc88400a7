#pragma once

#include <cstdint>

#include "requests/binding/request.h"

namespace CommandLine {

/// How a service is to run a long operation. The settings are no arguments of its request: they
/// travel beside the packet, as properties.
struct OperationSettings {
  static constexpr std::uint32_t DefaultDelayKind = 4;
  static constexpr std::uint32_t DelayInSeconds = 1;

  /// Turns retrying on.
  void SetRetry(std::uint32_t count, std::uint32_t delaySeconds);

  bool SilentMode = false;
  bool Reboot = false;
  /// A reboot that the operation needs is left to the user.
  bool RebootLater = false;
  /// Without it, the three values below are not sent.
  bool RetryEnabled = false;
  std::uint32_t RetryCount = 0;
  std::uint32_t RetryDelayKind = DefaultDelayKind;
  std::uint32_t RetryDelay = 0;
};

/// Sets the properties of what is on and removes those of what is off. Others are left alone.
void WriteOperationSettings(const OperationSettings& settings,
                            Binding::Request::PropertyMap& properties);

/// Puts the settings on the request: sets each property that WriteOperationSettings makes of them.
void ApplyOperationSettings(Binding::Request& request, const OperationSettings& settings);

}  // namespace CommandLine
