#include "machine_lookups/space_names.h"

#include "base/common/text_conversion.h"

namespace CommandLine {
namespace {

constexpr std::u16string_view Unallocated = u"Unallocated-";

std::u16string Decimal(std::uint64_t number) {
  return Common::Utf8ToUtf16(std::to_string(number));
}

}  // namespace

std::u16string BasicVolumeName(std::uint64_t diskNumber, std::uint64_t number) {
  return Decimal(diskNumber) + u'-' + Decimal(number);
}

std::u16string BasicFreeSpaceName(std::uint64_t diskNumber, std::uint32_t index) {
  return std::u16string(Unallocated) + BasicVolumeName(diskNumber, index);
}

std::u16string DynamicVolumeName(std::uint32_t place) {
  return std::u16string(DynamicAliasPrefix) + Decimal(place);
}

std::u16string DynamicFreeSpaceName(std::uint32_t index) {
  return std::u16string(UnallocatedDynamicAlias) + Decimal(index);
}

}  // namespace CommandLine
