#pragma once

#include <cstdint>
#include <string_view>

namespace Common {

/// The name of the file system with this statfs(2) magic number; empty when it is unknown.
std::string_view GetFileSystemName(std::uint32_t magic);

}  // namespace Common
