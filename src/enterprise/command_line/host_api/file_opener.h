#pragma once

#include <memory>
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

protected:
  ~FileOpener() = default;
};

}  // namespace CommandLine
