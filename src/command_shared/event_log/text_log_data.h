#pragma once

#include <string>

namespace LogViewManagement {
struct LogRow;
}

namespace CommandLine {

/// One row of a service's log as the texts that a user reads, in the language and locale that were
/// current when it was made. No row is refused: a missing name or an unknown instance type is
/// "[None]", and an unknown severity is "Information".
struct TextLogData {
  explicit TextLogData(const LogViewManagement::LogRow& row);

  std::u16string Severity;
  std::u16string Time;
  std::u16string PolicyName;
  std::u16string TaskName;
  std::u16string InstanceType;
  std::u16string InstanceName;
  std::u16string MachineName;
  /// Without markup.
  std::u16string SingleLineMessage;
  /// In decimal, then in hexadecimal.
  std::u16string Code;
  /// The upper half of the code.
  std::u16string Module;
  /// May be empty.
  std::u16string Owner;
};

}  // namespace CommandLine
