#pragma once

#include <cstdint>
#include <string_view>

namespace Common {

/// The place that raised an error. The views refer to texts that live as long as the process.
struct ErrorLocation {
  /// The caller's place. As a default argument, it is the place of that function's caller, so a
  /// function that builds errors for others ends with `ErrorLocation where =
  /// ErrorLocation::Here()`.
  static constexpr ErrorLocation Here(std::string_view path = __builtin_FILE(),
                                      std::string_view function = __builtin_FUNCTION(),
                                      std::uint32_t line = __builtin_LINE()) {
    const std::string_view file = path.substr(0, path.rfind('.'));
    return {HashPath(file) + line, file, function.substr(0, function.find('<')), line};
  }

  /// 64-bit FNV-1a.
  static constexpr std::uint64_t HashPath(std::string_view path) {
    std::uint64_t hash = 0xCBF29CE484222325;
    for (const char c : path)
      hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3;
    return hash;
  }

  /// A constant of the file plus the line. It is for people to quote; no code compares it.
  std::uint64_t Id = 0;
  /// The path below the source root, without its extension.
  std::string_view File;
  std::string_view Function;
  std::uint32_t Line = 0;
};

}  // namespace Common
