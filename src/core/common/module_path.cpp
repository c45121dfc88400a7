#include "core/common/module_path.h"

#include <algorithm>
#include <filesystem>

#include <dlfcn.h>

#include "core/common/text_conversion.h"

namespace Common {
namespace {

constexpr char16_t RawByteMark = 0xF800;

/// Only its address matters: it lies in this module.
constexpr char Anchor = 0;

}  // namespace

std::string GetModulePath() {
  Dl_info module{};
  const std::string_view name =
      dladdr(&Anchor, &module) && module.dli_fname ? module.dli_fname : "";
  std::error_code failure;
  if (name.find('/') == name.npos)
    return std::filesystem::read_symlink("/proc/self/exe", failure);

  std::string path = name.starts_with('/') ? "/" : std::filesystem::current_path(failure);
  if (failure)
    return {};
  NormalizePath(path, name);
  return path;
}

std::u16string GetModulePathUtf16() {
  std::u16string path = Widen(GetModulePath());
  for (char16_t& unit : path) {
    if (unit >= 0x80)
      unit |= RawByteMark;
  }
  return path;
}

void NormalizePath(std::string& path, std::string_view element) {
  if (element.starts_with('/'))
    path = "/";
  while (!element.empty()) {
    const std::string_view piece = element.substr(0, element.find('/'));
    element.remove_prefix(std::min(piece.size() + 1, element.size()));
    if (piece == "..") {
      const std::size_t slash = path.rfind('/');
      path = path.substr(0, slash == path.npos || slash == 0 ? 1 : slash);
    } else if (!piece.empty() && piece != ".") {
      path.append(path.size() > 1 ? "/" : "").append(piece);
    }
  }
}

}  // namespace Common
