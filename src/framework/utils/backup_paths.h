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

/// A path as a system that resolves "." and ".." reads it, each of `separators` read as '/': a run
/// of them as one, no "." segment, a ".." taking out the name before it (none at the root), and no
/// separator at either end: "/mnt//a/../b/." reads as "mnt/b".
std::u16string ReadPathNames(std::u16string_view path, std::u16string_view separators = u"/");

}  // namespace CommandLine::Utils
