#include "base/common/catalog.h"

#include <algorithm>
#include <cstring>

#include "base/common/little_endian.h"

namespace Messages {
namespace {

constexpr std::uint32_t FormatMarker = 4114;
constexpr std::size_t SlotSize = 4;
constexpr std::size_t HeaderSize = 8;

std::uint32_t WordAt(std::string_view bytes, std::size_t offset) {
  return Common::LoadLittleEndian<std::uint32_t>(&bytes[offset]);
}

std::u16string AsUnits(std::string_view bytes) {
  std::u16string units(bytes.size() / sizeof(char16_t), u'\0');
  std::memcpy(units.data(), bytes.data(), units.size() * sizeof(char16_t));
  return units;
}

}  // namespace

std::optional<std::size_t> FindTextOffset(std::string_view catalog, std::uint32_t id) {
  if (id < HeaderSize || id % SlotSize != 0 || id + SlotSize > catalog.size())
    return std::nullopt;
  const std::size_t distance = WordAt(catalog, id);
  if (distance < SlotSize || id + distance >= catalog.size())
    return std::nullopt;
  return id + distance;
}

std::optional<Catalog> Catalog::Parse(std::string_view bytes) {
  if (bytes.size() < HeaderSize || WordAt(bytes, 0) != bytes.size() ||
      WordAt(bytes, SlotSize) != FormatMarker)
    return std::nullopt;
  return Catalog(bytes);
}

Catalog::Catalog(std::string_view bytes)
  : Bytes(bytes), Units{AsUnits(bytes), AsUnits(bytes.substr(1))}, TableEnd(bytes.size()) {
  // The format does not count its slots: the table ends where the first text starts.
  for (std::uint32_t id = HeaderSize; id < TableEnd; id += SlotSize)
    TableEnd = std::min(TableEnd, FindTextOffset(bytes, id).value_or(TableEnd));
}

std::optional<std::size_t> Catalog::Locate(std::uint32_t id) const {
  return id + SlotSize <= TableEnd ? FindTextOffset(Bytes, id) : std::nullopt;
}

const char16_t* Catalog::FindText(std::uint32_t id) const {
  const auto offset = Locate(id);
  if (!offset)
    return nullptr;
  const std::u16string& units = Units[*offset % sizeof(char16_t)];
  const std::size_t start = *offset / sizeof(char16_t);
  return units.find(u'\0', start) != units.npos ? &units[start] : nullptr;
}

const char* Catalog::FindNarrowText(std::uint32_t id) const {
  const auto offset = Locate(id);
  return offset && Bytes.find('\0', *offset) != Bytes.npos ? &Bytes[*offset] : nullptr;
}

}  // namespace Messages
