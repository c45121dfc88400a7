#include "framework/utils/archive_extension.h"

#include "framework/utils/string_utils.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view ArchiveExtensions[] = {u".lmb", u".lmbx"};

}  // namespace

std::u16string_view WithoutArchiveExtension(std::u16string_view name) {
  for (const std::u16string_view extension : ArchiveExtensions) {
    if (name.size() >= extension.size() &&
        Utils::ToLower(name.substr(name.size() - extension.size())) == extension)
      return name.substr(0, name.size() - extension.size());
  }
  return name;
}

}  // namespace CommandLine
