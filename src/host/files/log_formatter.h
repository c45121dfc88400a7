#pragma once

#include <memory>
#include <string_view>

#include "files/file/file.h"

namespace Host {

/// Writes nested fields to a file, which must outlive it and keeps the first failure.
class LogFormatter {
public:
  virtual ~LogFormatter() = default;

  virtual void Begin(std::u16string_view name) = 0;
  virtual void End() = 0;
  virtual void Text(std::u16string_view text) = 0;
  /// After the last End.
  virtual void Finish() = 0;
};

/// An XML document with the root "log".
std::unique_ptr<LogFormatter> CreateXmlLogFormatter(o_file& file);
/// Lines of "name: text", indented by their depth.
std::unique_ptr<LogFormatter> CreateTextLogFormatter(o_file& file);

}  // namespace Host
