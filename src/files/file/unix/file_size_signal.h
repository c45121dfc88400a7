#pragma once

namespace FileSystem {

/// Makes a write beyond the process's limit on the size of a file a short write, which then fails
/// as on a full disk, instead of the end of the process by SIGXFSZ. Whatever writes a file calls it
/// first; it changes nothing after the first call.
void IgnoreFileSizeSignal();

}  // namespace FileSystem
