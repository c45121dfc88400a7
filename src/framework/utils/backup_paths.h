#pragma once

#include <string>
#include <string_view>

namespace CommandLine::Utils {

/// Whether `answered` is the path `asked` of a backup, as the file system that the backup holds
/// would read both. The form of `asked` tells which: a path that begins with a drive ("C:") or
/// with two separators (a share) is of one that folds letter case and takes "\" for "/"; any other
/// is of one where letter case counts and only "/" separates. In both, a run of separators counts
/// as one, and a separator at the end counts for nothing. Otherwise the texts must be equal: no
/// "." or ".." is resolved, for the service does not resolve them either.
bool IsSameBackupPath(std::u16string_view asked, std::u16string_view answered);

}  // namespace CommandLine::Utils
