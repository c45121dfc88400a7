#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "core/file/file.h"

namespace Common {
struct Credentials;
}

namespace CommandLine {

/// Opens the files that the client itself reads and writes. Failures are thrown as Common::Error.
class FileOpener {
public:
  virtual std::unique_ptr<i_file> OpenForReading(std::u16string_view location,
                                                 const Common::Credentials& credentials) = 0;
  /// Creates the file, or empties it.
  virtual std::unique_ptr<o_file> OpenForWriting(std::u16string_view location,
                                                 const Common::Credentials& credentials) = 0;
  /// Writes the whole content where a link at the location leads: a failure leaves the old file as
  /// it was, and no part of the new one. A new file can be read by its owner alone. A location
  /// that is no regular file, such as a terminal or a pipe, is written in place.
  virtual void ReplaceFile(std::u16string_view location, const Common::Credentials& credentials,
                           std::string_view content) = 0;

protected:
  ~FileOpener() = default;
};

}  // namespace CommandLine
