#pragma once

#include "base/common/error.h"

// The command set's libraries that a start does not load: the calls that the build writes for one
// (cmake/library_on_demand.py) open it at the first call of any of its functions.

namespace CommandLine::Code {

/// A library of the command set that could not be opened, or that is of another build.
inline constexpr Common::ErrorCode LibraryNotLoaded = 0x15120A0;

}  // namespace CommandLine::Code

/// Opens `file`, from the folder of the command set, and gives the table that it exports as
/// `table`, the addresses of its functions in the order that the build gave them. Fails with
/// Code::LibraryNotLoaded, naming the file and why, when the file is missing, cannot be loaded, or
/// lacks the table. Opening a library twice gives the same table.
extern "C" const void* const* HalvaneOpenLibrary(const char* file, const char* table);
