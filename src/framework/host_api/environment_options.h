#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/common/shown_value.h"

namespace CommandLine {

struct ConnectionSettings {
  std::u16string Host;
  std::u16string UserName;
  std::u16string Password;
  bool RenewHashCache = false;
  /// The host as errors quote it, as the line shows it; empty where the line gives none.
  std::u16string ShownHost;
};

enum class LogFormat : std::uint32_t { Structured, Unstructured };

struct LogSettings {
  /// As typed, empty when no log was asked for, and as the line shows it, which every message
  /// about the log quotes.
  Common::TypedValue Path = {Common::TypedText(), Common::ShownValue(u"")};
  std::u16string UserName;
  std::u16string Password;
  LogFormat Format = LogFormat::Structured;
};

struct RetrySettings {
  std::uint32_t Count = 0;
  /// In seconds.
  std::uint32_t Delay = 0;
};

enum class ServiceKind : std::uint32_t {
  Unknown,           ///< Any other word.
  ManagedMachine,    ///< "mms"
  ManagementServer,  ///< "hms"
  StorageNode,       ///< "hsn"
};

enum class OutputFormat : std::uint32_t { Formatted, Raw };

/// The general options that every command accepts: where it runs, and how.
class EnvironmentOptions {
public:
  virtual ~EnvironmentOptions() = default;

  virtual bool IsProgressEnabled() const = 0;
  virtual bool IsSilentMode() const = 0;
  virtual bool IsRebootRequested() const = 0;
  virtual bool IsAsync() const = 0;
  virtual ConnectionSettings GetConnectionSettings() const = 0;
  virtual ServiceKind GetServiceKind() const = 0;
  virtual LogSettings GetLogSettings() const = 0;
  virtual OutputFormat GetOutputFormat() const = 0;
  /// The answer to every question of an activity; empty when the user is to be asked.
  virtual std::u16string GetForceAnswer() const = 0;
  virtual std::optional<RetrySettings> GetRetrySettings() const = 0;
  /// Whether location options resolve "online://" without a user name.
  virtual bool GetCreationFlag() const = 0;
};

}  // namespace CommandLine
