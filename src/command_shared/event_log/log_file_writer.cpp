/*
 * Streams log events into one XML document: the constructor opens the root element, Write adds an
 * element below it, and Finish closes the root and flushes. Finished is shared by these steps, so
 * the root is closed once and nothing follows it. The file's error state is checked after each
 * step, not after each attribute.
 */
#include "command_shared/event_log/log_file_writer.h"

#include <utility>

#include "base/common/number_text.h"
#include "base/common/trace.h"
#include "messages/event_log.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view ProductBuild = u"42582";
constexpr std::u16string_view ProductVersion = u"26";

// Pairs each attribute name with the member that supplies its text; Write follows this order, so
// it is also the order of the attributes in the file.
constexpr std::pair<std::string_view, std::u16string TextLogData::*> EventAttributes[] = {
    {"type", &TextLogData::Severity},
    {"time", &TextLogData::Time},
    {"policy", &TextLogData::PolicyName},
    {"task", &TextLogData::TaskName},
    {"InstanceType", &TextLogData::InstanceType},
    {"Instance", &TextLogData::InstanceName},
    {"Machine", &TextLogData::MachineName},
    {"message", &TextLogData::SingleLineMessage},
    {"code", &TextLogData::Code},
    {"module", &TextLogData::Module},
    {"Owner", &TextLogData::Owner}};

}  // namespace

// Errors are thrown without being taken out of the file, so that nothing is written behind a gap.

LogFileWriter::LogFileWriter(o_file& file, const Common::ShownLine& line)
  : File(file), Line(line), Writer(File) {
  Writer.StartElement("log");
  Writer.WriteAttribute("build", ProductBuild);
  Writer.WriteAttribute("version", ProductVersion);
  Writer.WriteAttribute("product", Messages::GetText(Msg::EventLogProduct));
  File.GetError().ThrowIfFailed();
}

LogFileWriter::~LogFileWriter() {
  // An exception that left a destructor would end the program, so the failure is only traced here.
  try {
    Finish();
  } catch (const Common::Error& error) {
    Common::TraceError(Common::TraceLevel::Warning, error);
  }
}

void LogFileWriter::Write(const TextLogData& entry) {
  if (Finished)
    return;
  Writer.StartElement("event");
  // Incremented before use, so the first event gets id 1.
  Writer.WriteAttribute("id", Common::ToDecimalText(++EventCount));
  for (const auto& [name, text] : EventAttributes)
    Writer.WriteAttribute(name, Line.ShowAnswered(entry.*text));
  Writer.EndElement();
  File.GetError().ThrowIfFailed();
}

void LogFileWriter::Finish() {
  // Set before the work is done: when Finish throws, the destructor's call returns at once and
  // does not end the root a second time.
  if (std::exchange(Finished, true))
    return;
  Writer.EndElement();
  File.Flush();
  File.GetError().ThrowIfFailed();
}

}  // namespace CommandLine
