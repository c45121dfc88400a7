#pragma once

#include "base/common/error.h"

// Libraries that a start does not load: the calls that the build writes for one
// (cmake/library_on_demand.py) open it at the first call of any of its functions.

namespace Common {

/// A library that could not be opened, lacks a function that the build expects of it, or is of
/// another build.
inline constexpr ErrorCode LibraryNotLoadedCode = 0xE600A0;

/// Throws LibraryNotLoadedCode, with the loader's reason, which names the file.
[[noreturn]] void ThrowLibraryNotLoaded(const char* reason);

}  // namespace Common

/// Opens the system's library `file` by its soname, as the loader finds one at a start, and fills
/// `slots` with the address of each function that `names` lists, in its order: a name and its
/// version, each ending with a NUL, and an empty name at the end. Gives `slots`. Fails with
/// LibraryNotLoadedCode, naming the file and why, when the file or one of the functions is
/// missing; then it may be called again. Two threads that call it at once fill the slots once.
extern "C" const void* const* HalvaneBindLibrary(const char* file, const char* names,
                                                 const void** slots);
