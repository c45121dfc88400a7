// Files read or written in one piece. Unlike the file objects these functions throw Common::Error.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "files/file/dir.h"

namespace FileSystem {

/// The bytes from the current position to the end.
std::string ReadToEnd(i_file& file);

/// The same, or nothing when there are more than `limit` bytes; it then stops reading there.
std::optional<std::string> ReadUpTo(i_file& file, std::size_t limit);

struct ReplaceOptions {
  /// The permissions of the result, which hold from its first byte on. Without them those of the
  /// old file are kept, and a new file gets the default ones.
  std::optional<access_rights> Rights = {};

  /// For writers that exclude each other by a lock. By default the name is one that no other
  /// writer uses, ending in ".tmp".
  std::u16string TemporaryName = {};
};

/// Creates or replaces a file so that a reader, or a crash, sees either all of the old content or
/// all of the new: a temporary file beside it is written, flushed and renamed. The owner is kept
/// where the process may do so. A failure leaves the old file and removes the temporary one, and so
/// does a signal that ends the process meanwhile (all but SIGKILL; see RemovedOnSignal). So does an
/// interrupt (Workers::Interruption) that comes before the rename: the writing ends at it, within
/// a piece of the content, and Code::Canceled is thrown. Once the rename is made, the file is the
/// new one whatever comes.
void ReplaceFile(rio_dir& dir, std::u16string_view name, std::string_view content,
                 const ReplaceOptions& options = {});

/// What puts the content into a file. It may throw; a failure that it leaves stored in the file
/// counts as well.
using ContentWriter = std::function<void(o_file& file)>;

/// What writes content in memory piece by piece, looking for an interrupt before each piece, and
/// traces each at the debug level, naming the file: the ContentWriter of the function above. The
/// trace quotes `name` as it stands, so it is a file's name as the line shows it, or one that the
/// program gives a file of its own.
ContentWriter WriterInPieces(std::string_view content, std::u16string_view name);

/// The same for content that is written as it comes. An interrupt is looked for before the file is
/// made and before the rename; a writer that waits for its content ends its waits at one itself.
void ReplaceFile(rio_dir& dir, std::u16string_view name, const ContentWriter& write,
                 const ReplaceOptions& options = {});

}  // namespace FileSystem
