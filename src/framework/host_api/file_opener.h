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

/// A file as the user named it: the path that is opened, and the text that every message of the
/// opener quotes of it. For a path that an option took, that text is the option's value as the
/// line shows it (ShownValue), which may keep a part of it back, so that no refusal, notice or
/// trace shows what the line keeps back; for a file that nobody typed, it is the path itself. Both
/// are read during the call alone.
struct FileLocation {
  std::u16string_view Path;
  std::u16string_view Shown;
};

/// Opens the files that the client itself reads and writes. Failures are thrown as Common::Error.
///
/// What is written goes nowhere unseen: a pipe that nobody reads is refused, as is a link that
/// leads to no file, which would have a file created wherever it points.
///
/// A failure quotes the location by its shown text. Where that keeps a part of it back, so does
/// each cause nested in it that names a file by a path that holds what the user typed; a path that
/// a link leads to outside of what was typed, such as the folder of an absolute target, is quoted
/// as it is.
class FileOpener {
public:
  /// Throws for a location that this opener cannot reach at all, such as a file of another
  /// machine, so that a command can refuse it before it does any work for it.
  virtual void RequireReachable(FileLocation location) const = 0;
  virtual std::unique_ptr<i_file> OpenForReading(FileLocation location,
                                                 const Common::Credentials& credentials) = 0;
  /// The same, for a caller that takes some kinds of file alone and looks at what it has opened
  /// (FileSystem::GetEntryTypeRequest) before it reads: the opening waits for nothing, as it would
  /// for the writer of a pipe.
  virtual std::unique_ptr<i_file> OpenWithoutWaiting(FileLocation location,
                                                     const Common::Credentials& credentials) = 0;
  /// Creates the file, or empties it, and hands it to `begin`, which writes what comes first and
  /// may keep it. Where `begin` throws, a file that this call created is removed again, so that a
  /// failed start, as on a full disk, leaves nothing behind. A new file can be read by its owner
  /// alone.
  virtual void OpenForWriting(FileLocation location, const Common::Credentials& credentials,
                              const std::function<void(std::unique_ptr<o_file>)>& begin) = 0;
  /// Writes the whole content where a link at the location leads: `write` fills a new file beside
  /// it, which then takes its place, so that a failure leaves the old file as it was and no part
  /// of the new one. A new file can be read by its owner alone. A location that is no regular
  /// file, such as a terminal or a pipe, is written in place. Once the file is written whole, the
  /// command's work is done (Workers::Interruption::IsWorkDone): a signal that comes then leaves
  /// the command's success.
  virtual void ReplaceFile(FileLocation location, const Common::Credentials& credentials,
                           const FileSystem::ContentWriter& write) = 0;

  /// The same, with the content at hand. An interrupt ends the writing within a piece of it, whose
  /// trace names the file by its shown text.
  void ReplaceFile(FileLocation location, const Common::Credentials& credentials,
                   std::string_view content) {
    ReplaceFile(location, credentials, FileSystem::WriterInPieces(content, location.Shown));
  }

protected:
  ~FileOpener() = default;
};

}  // namespace CommandLine
