#include "framework/utils/operation_settings.h"

#include "base/common/number_text.h"

namespace CommandLine {

namespace {

// The services compare these names exactly, mixed letter case included.
constexpr const char* SilentModeName = "{3C8D038A-E661-4cf3-AE0D-39ED13B877DA}";
constexpr const char* RebootName = "{94ECBE7E-EE59-41da-B23C-500E6E8830F7}";
constexpr const char* RebootLaterName = "{B0B03318-6B97-47DF-88E8-FA3041A7D05B}";
constexpr const char* RetryEnabledName = "{F04C5B58-A900-4747-BAB8-856B3B46344D}";
constexpr const char* RetryCountName = "{88A38697-C629-46b4-8B73-A22A6B0B47B0}";
constexpr const char* RetryDelayKindName = "{FA6B630E-AEDF-4580-BBA1-0466501E8BC7}";
constexpr const char* RetryDelayName = "{1C8F98F2-EDC6-4528-B60B-E5CD5F4107D8}";

}  // namespace

void OperationSettings::SetRetry(std::uint32_t count, std::uint32_t delaySeconds) {
  RetryEnabled = true;
  RetryCount = count;
  RetryDelayKind = DelayInSeconds;
  RetryDelay = delaySeconds;
}

void WriteOperationSettings(const OperationSettings& settings,
                            Binding::Request::PropertyMap& properties) {
  const auto write = [&](const char* name, bool on, std::uint32_t value = 1) {
    if (on)
      properties[name] = Common::ToDecimalText(value);
    else
      properties.erase(name);
  };
  write(SilentModeName, settings.SilentMode);
  write(RebootName, settings.Reboot);
  write(RebootLaterName, settings.RebootLater);
  write(RetryEnabledName, settings.RetryEnabled);
  write(RetryCountName, settings.RetryEnabled, settings.RetryCount);
  write(RetryDelayKindName, settings.RetryEnabled, settings.RetryDelayKind);
  write(RetryDelayName, settings.RetryEnabled, settings.RetryDelay);
}

void ApplyOperationSettings(Binding::Request& request, const OperationSettings& settings) {
  Binding::Request::PropertyMap properties;
  WriteOperationSettings(settings, properties);
  for (auto& [name, value] : properties)
    request.SetProperty(name, std::move(value));
}

}  // namespace CommandLine
