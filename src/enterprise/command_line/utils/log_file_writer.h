#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/file/file.h"
#include "core/xml/xml_text_writer.h"

namespace CommandLine {

/// One event of a service's log, in the texts that are saved.
struct LogEntry {
  std::u16string Severity;
  std::u16string Time;
  std::u16string PolicyName;
  std::u16string TaskName;
  std::u16string InstanceType;
  std::u16string InstanceName;
  std::u16string MachineName;
  std::u16string SingleLineMessage;
  std::u16string Code;
  std::u16string Module;
  std::u16string Owner;
};

/// Saves log events as an XML document, which is closed on every path. A failed write is thrown,
/// except from the destructor: only Finish tells that the file is whole.
class LogFileWriter {
public:
  explicit LogFileWriter(std::unique_ptr<o_file> file);
  ~LogFileWriter();

  /// Numbers the events from 1. It does nothing after Finish.
  void Write(const LogEntry& entry);
  /// Ends the document and flushes the file, once.
  void Finish();

private:
  const std::unique_ptr<o_file> File;
  XmlTextWriter Writer;
  std::uint32_t EventCount = 0;
  bool Finished = false;
};

}  // namespace CommandLine
