#pragma once

#include <string>
#include <string_view>

namespace Common {

/// The path of the running executable; empty if it cannot be read.
std::u16string GetExecutablePath();

/// The text after the last "/", or the whole path if it has none.
std::u16string GetFileNamePart(std::u16string_view path);

}  // namespace Common
