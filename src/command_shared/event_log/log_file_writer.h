#pragma once

#include <cstdint>

#include "command_shared/event_log/text_log_data.h"
#include "files/file/file.h"
#include "files/xml/xml_text_writer.h"

namespace CommandLine {

/// Saves log events as an XML document, which is closed on every path. A failed write is thrown,
/// except from the destructor: only Finish tells that the file is whole.
class LogFileWriter {
public:
  /// The file must outlive it.
  explicit LogFileWriter(o_file& file);
  ~LogFileWriter();

  /// Numbers the events from 1. It does nothing after Finish.
  void Write(const TextLogData& entry);
  /// Ends the document and flushes the file, once.
  void Finish();

private:
  o_file& File;
  XmlTextWriter Writer;
  std::uint32_t EventCount = 0;
  bool Finished = false;
};

}  // namespace CommandLine
