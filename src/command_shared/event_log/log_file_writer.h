#pragma once

#include <cstdint>

#include "base/common/shown_text.h"
#include "command_shared/event_log/text_log_data.h"
#include "files/file/file.h"
#include "files/xml/xml_text_writer.h"

namespace CommandLine {

/// Saves log events as an XML document, which is closed on every path. A failed write is thrown,
/// except from the destructor: only Finish tells that the file is whole.
class LogFileWriter {
public:
  /// The file, and the line whose run writes it, must outlive it. Each text of an event is a
  /// service's, written as the line shows a row (Common::ShownLine::ShowAnswered): a service may
  /// give back a secret of the line in its messages.
  LogFileWriter(o_file& file, const Common::ShownLine& line);
  ~LogFileWriter();

  /// Numbers the events from 1. It does nothing after Finish.
  void Write(const TextLogData& entry);
  /// Ends the document and flushes the file, once.
  void Finish();

private:
  o_file& File;
  const Common::ShownLine& Line;
  XmlTextWriter Writer;
  std::uint32_t EventCount = 0;
  bool Finished = false;
};

}  // namespace CommandLine
