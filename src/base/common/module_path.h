#pragma once

#include <string>
#include <string_view>

namespace Common {

/// The absolute path of the file that the loader loaded `address` from: the program's for an
/// address of the program, and for one that no file holds; empty when it is unknown.
std::string GetModulePath(const void* address);
/// That of the file that this code was loaded from, which is the program.
std::string GetModulePath();
/// GetModulePath(address) with each byte above 0x7F as the unit U+F880 to U+F8FF, which the file
/// library turns back into that byte.
std::u16string GetModulePathUtf16(const void* address);

/// The path of `name` in the folder of the program's libraries and of their resources, lib/halvane
/// beside the program's own folder. The build folder and an installation share that layout, so
/// either can be moved. Empty when the program's path is unknown.
std::string GetLibraryPath(std::string_view name);

/// Appends `element` to `path`, resolving "." and ".." without looking at the disk. An absolute
/// element replaces the path.
void NormalizePath(std::string& path, std::string_view element);

}  // namespace Common
