#pragma once

#include "framework/host_api/environment_options.h"
#include "framework/options/host_option.h"
#include "framework/options/keyword_option.h"
#include "framework/options/log_options.h"
#include "framework/options/retry_option.h"

namespace CommandLine {

/// A word that names no output is refused: a script that asks for another form must not be given
/// the table as if it were that form. Written blank, it is the table.
OutputFormat ConvertOutputFormat(std::u16string_view text, const Common::ShownOnAsking& shown);

/// The general options of our command set. It leaves every other option to the command.
class KLT5EnvironmentOptionsParser final : public EnvironmentOptions {
public:
  /// Throws Common::Error for a bad value, and for an option that lacks its partner.
  KLT5EnvironmentOptionsParser(OptionSource& options, bool creationFlag);

  bool IsProgressEnabled() const override { return Progress.IsEnabled(); }
  bool IsSilentMode() const override { return SilentMode.IsEnabled(); }
  bool IsRebootRequested() const override { return Reboot.IsEnabled(); }
  bool IsAsync() const override { return Async.IsEnabled(); }
  ConnectionSettings GetConnectionSettings() const override;
  ServiceKind GetServiceKind() const override;
  LogSettings GetLogSettings() const override;
  OutputFormat GetOutputFormat() const override;
  std::u16string GetForceAnswer() const override;
  std::optional<RetrySettings> GetRetrySettings() const override { return Retry.GetSettings(); }
  bool GetCreationFlag() const override { return CreationFlag; }

private:
  HostOption Host;
  TextOption Service{"service"};
  LogOption Log;
  LogFormatOption LogForm;
  ValueOption<OutputFormat, ConvertOutputFormat> Output{"output", IfEmpty::Keep};
  SwitchOption Progress{"progress"};
  SwitchOption Async{"async"};
  SwitchOption SilentMode{"silent_mode"};
  TextOption Force{"force"};
  SwitchOption ForceYes{"force_yes"};
  RetryOption Retry;
  BoolOption Reboot{"reboot"};
  const bool CreationFlag;
};

}  // namespace CommandLine
