#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/file/file.h"
#include "files/file/whole_file.h"

namespace Common {
struct Credentials;
}

namespace CommandLine {

/// Opens the files that the client itself reads and writes. Failures are thrown as Common::Error.
///
/// What is written goes nowhere unseen: a pipe that nobody reads is refused, as is a link that
/// leads to no file, which would have a file created wherever it points.
class FileOpener {
public:
  /// Throws for a location that this opener cannot reach at all, such as a file of another
  /// machine, so that a command can refuse it before it does any work for it.
  virtual void RequireReachable(std::u16string_view location) const = 0;
  virtual std::unique_ptr<i_file> OpenForReading(std::u16string_view location,
                                                 const Common::Credentials& credentials) = 0;
  /// The same, for a caller that takes some kinds of file alone and looks at what it has opened
  /// (FileSystem::GetEntryTypeRequest) before it reads: the opening waits for nothing, as it would
  /// for the writer of a pipe.
  virtual std::unique_ptr<i_file> OpenWithoutWaiting(std::u16string_view location,
                                                     const Common::Credentials& credentials) = 0;
  /// Creates the file, or empties it, and hands it to `begin`, which writes what comes first and
  /// may keep it. Where `begin` throws, a file that this call created is removed again, so that a
  /// failed start, as on a full disk, leaves nothing behind. A new file can be read by its owner
  /// alone.
  virtual void OpenForWriting(std::u16string_view location, const Common::Credentials& credentials,
                              const std::function<void(std::unique_ptr<o_file>)>& begin) = 0;
  /// Writes the whole content where a link at the location leads: `write` fills a new file beside
  /// it, which then takes its place, so that a failure leaves the old file as it was and no part
  /// of the new one. A new file can be read by its owner alone. A location that is no regular
  /// file, such as a terminal or a pipe, is written in place. Once the file is written whole, the
  /// command's work is done (Workers::Interruption::IsWorkDone): a signal that comes then leaves
  /// the command's success.
  virtual void ReplaceFile(std::u16string_view location, const Common::Credentials& credentials,
                           const FileSystem::ContentWriter& write) = 0;

  /// The same, with the content at hand. An interrupt ends the writing within a piece of it.
  void ReplaceFile(std::u16string_view location, const Common::Credentials& credentials,
                   std::string_view content) {
    ReplaceFile(location, credentials, FileSystem::WriterInPieces(content, location));
  }

protected:
  ~FileOpener() = default;
};

}  // namespace CommandLine
