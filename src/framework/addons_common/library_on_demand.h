#pragma once

// The command set's own libraries that a start does not load: the calls that the build writes for
// one (cmake/library_on_demand.py) open it at the first call of any of its functions.

/// Opens `file`, from the folder of the command set, and gives the table that it exports as
/// `table`, the addresses of its functions in the order that the build gave them. Fails with
/// Common::LibraryNotLoadedCode, naming the file and why, when the file is missing, cannot be
/// loaded, or lacks the table. Opening a library twice gives the same table.
extern "C" const void* const* HalvaneOpenLibrary(const char* file, const char* table);
