/*
 * Turns a numeric log row into display texts in one pass, in the constructor's initializer list.
 * The helpers choose a message for the severity and instance type and fill in absent names; the
 * texts are then plain strings that do not follow a later change of language.
 */
#include "command_shared/event_log/text_log_data.h"

#include <array>

#include "base/common/log_markup.h"
#include "base/common/time/time_format.h"
#include "base/text_format/message_format.h"
#include "base/text_format/number_format.h"
#include "messages/event_log.h"
#include "types/log_view.h"

using Messages::GetText;

namespace CommandLine {

namespace {

// Severities are compared for equality, not as a scale: 3 lies between the two and still reads as
// information.
constexpr std::uint32_t WarningSeverity = 2;
constexpr std::uint32_t ErrorSeverity = 4;
// Shifts the lower 16 bits of a code out: 0x00150003 leaves 0x15, which is module 21.
constexpr int ModuleShift = 16;

/// Indexed by a row's instance type.
constexpr std::array InstanceTypeNames{
    Msg::LogNone,
    Msg::LogInstanceMachine,
    Msg::LogInstanceDatabase,
    Msg::LogInstanceSharePoint,
    Msg::LogInstanceVirtualMachine,
    Msg::LogInstanceVirtualizationServer,
};

Common::MessageId InstanceTypeName(std::uint32_t type) {
  // The table has six entries, so types 0 to 5 are looked up; 6 and above would read past its end
  // and get the "none" text instead.
  return type < InstanceTypeNames.size() ? InstanceTypeNames[type] : Msg::LogNone;
}

Common::MessageId SeverityName(std::uint32_t severity) {
  if (severity == WarningSeverity)
    return Msg::LogSeverityWarning;
  return severity == ErrorSeverity ? Msg::LogSeverityError : Msg::LogSeverityInformation;
}

std::u16string NameOrNone(const std::u16string& name) {
  return name.empty() ? GetText(Msg::LogNone) : name;
}

}  // namespace

// The code's pattern uses its one argument twice, so 16 gives "16(0x10)".
TextLogData::TextLogData(const LogViewManagement::LogRow& row)
  : Severity(GetText(SeverityName(row.Severity))),
    Time(Common::FormatLogTime(row.Time)),
    PolicyName(NameOrNone(row.PolicyName)),
    TaskName(NameOrNone(row.TaskName)),
    InstanceType(GetText(InstanceTypeName(row.InstanceType))),
    InstanceName(NameOrNone(row.InstanceName)),
    MachineName(NameOrNone(row.MachineName)),
    SingleLineMessage(Common::ToSingleLine(row.Message)),
    Code(TextFormat::FormatMessage(u"{0}(0x{0,number,hex})", row.Code)),
    Module(Common::FormatLogNumber(row.Code >> ModuleShift)),
    Owner(row.TaskOwner) {}

}  // namespace CommandLine
