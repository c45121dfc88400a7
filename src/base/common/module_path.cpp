#include "base/common/module_path.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <span>

#include <link.h>

#include "base/common/text_conversion.h"

namespace Common {
namespace {

constexpr char16_t RawByteMark = 0xF800;

/// Only its address matters: it lies in this module.
constexpr char Anchor = 0;

/// From the program's file to the folder of its libraries.
constexpr std::string_view LibraryFolder = "../../lib/halvane";

/// The name by which the loader knows the object whose segments hold the address: empty for the
/// program, and for an address that no object holds. dladdr finds the same object, but then looks
/// through every one of its symbols for the nearest, at each start.
std::string_view NameOfObjectHolding(const void* address) {
  struct Search {
    std::uintptr_t Address;
    const char* Name = "";
  } search{reinterpret_cast<std::uintptr_t>(address)};
  dl_iterate_phdr(
      [](dl_phdr_info* object, std::size_t, void* data) {
        Search& search = *static_cast<Search*>(data);
        for (const ElfW(Phdr) & segment : std::span(object->dlpi_phdr, object->dlpi_phnum)) {
          const std::uintptr_t start = object->dlpi_addr + segment.p_vaddr;
          if (segment.p_type == PT_LOAD && search.Address - start < segment.p_memsz) {
            search.Name = object->dlpi_name;
            return 1;
          }
        }
        return 0;
      },
      &search);
  return search.Name;
}

}  // namespace

std::string GetModulePath(const void* address) {
  const std::string_view name = NameOfObjectHolding(address);
  std::error_code failure;
  if (name.find('/') == name.npos)
    return std::filesystem::read_symlink("/proc/self/exe", failure);

  std::string path = name.starts_with('/') ? "/" : std::filesystem::current_path(failure);
  if (failure)
    return {};
  NormalizePath(path, name);
  return path;
}

std::string GetModulePath() {
  return GetModulePath(&Anchor);
}

std::u16string GetModulePathUtf16(const void* address) {
  std::u16string path = Widen(GetModulePath(address));
  for (char16_t& unit : path) {
    if (unit >= 0x80)
      unit |= RawByteMark;
  }
  return path;
}

std::string GetLibraryPath(std::string_view name) {
  std::string path = GetModulePath();
  if (path.empty())
    return {};
  NormalizePath(path, LibraryFolder);
  NormalizePath(path, name);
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
