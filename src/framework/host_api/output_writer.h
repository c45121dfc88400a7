#pragma once

#include <string_view>

#include "framework/host_api/channel_text.h"

namespace CommandLine {

/// A command's results as nested, named fields. They go to the --log file, or nowhere without one.
class OutputWriter {
public:
  virtual void BeginElement(std::u16string_view name) = 0;
  virtual void EndElement() = 0;
  /// As written: searched for nothing.
  virtual void WriteText(const OwnText& text) = 0;
  /// As the run's line shows a line of output (ShownLine::ShowText).
  virtual void WriteText(const SentText& text) = 0;

protected:
  ~OutputWriter() = default;
};

}  // namespace CommandLine
