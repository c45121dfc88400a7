#pragma once

#include <string>
#include <string_view>

namespace Common {

/// The absolute path of the file that this code was loaded from; empty when it is unknown.
std::string GetModulePath();
/// The same with each byte above 0x7F as the unit U+F880 to U+F8FF, which the file library turns
/// back into that byte.
std::u16string GetModulePathUtf16();

/// Appends `element` to `path`, resolving "." and ".." without looking at the disk. An absolute
/// element replaces the path.
void NormalizePath(std::string& path, std::string_view element);

}  // namespace Common
