#pragma once

#include <optional>
#include <string>

namespace FileSystem {

/// The text of a symbolic link; empty if it cannot be read.
std::optional<std::string> ReadLink(const std::string& path);

}  // namespace FileSystem
