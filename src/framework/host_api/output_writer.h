#pragma once

#include <string_view>

namespace CommandLine {

/// A command's results as nested, named fields. They go to the --log file, or nowhere without one.
class OutputWriter {
public:
  virtual void BeginElement(std::u16string_view name) = 0;
  virtual void EndElement() = 0;
  virtual void WriteText(std::u16string_view text) = 0;

protected:
  ~OutputWriter() = default;
};

}  // namespace CommandLine
