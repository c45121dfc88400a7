#include "base/common/module_path.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <span>

#include <link.h>
#include <unistd.h>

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

/// The program's own file, as the kernel names it; empty where it cannot be read. Read with the
/// system's calls, not std::filesystem's: every start asks, and their code would be pages of the
/// C++ library that a start touches for nothing else.
std::string ReadProgramFile() {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0)
      return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

/// Read once: a start asks for it to find the command set and again to find the catalog, and a
/// file that is replaced while the program runs would be named as deleted by then.
const std::string& ProgramFile() {
  static const std::string path = ReadProgramFile();
  return path;
}

/// The working folder; empty where it cannot be read.
std::string WorkingFolder() {
  std::string path(256, '\0');
  while (getcwd(path.data(), path.size()) == nullptr) {
    if (errno != ERANGE)
      return {};
    path.resize(path.size() * 2);
  }
  path.resize(path.find('\0'));
  return path;
}

}  // namespace

std::string GetModulePath(const void* address) {
  const std::string_view name = NameOfObjectHolding(address);
  if (name.find('/') == name.npos)
    return ProgramFile();

  std::string path = name.starts_with('/') ? "/" : WorkingFolder();
  if (path.empty())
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
