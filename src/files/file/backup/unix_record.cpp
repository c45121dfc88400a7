#include "files/file/backup/unix_record.h"

#include <limits>
#include <string_view>

#include "files/file/backup/chunk_reading.h"
#include "files/file/file_error.h"

using namespace FileSystem;
using Common::AppendLittleEndian;
using Common::LoadLittleEndian;

namespace {

constexpr std::size_t FixedSize = 5 * sizeof(std::uint32_t);
constexpr std::size_t MaxLinkLength = std::numeric_limits<std::uint16_t>::max();
constexpr std::size_t MaxSize =
    FixedSize + sizeof(std::uint16_t) + (MaxLinkLength + 1) * sizeof(char16_t);

/// The terminator ends the target, whatever the length before it says.
std::u16string ParseLinkTarget(std::string_view tail) {
  std::u16string target;
  for (std::size_t at = sizeof(std::uint16_t); at + sizeof(char16_t) <= tail.size();
       at += sizeof(char16_t)) {
    const auto unit = LoadLittleEndian<char16_t>(&tail[at]);
    if (unit == 0)
      return target;
    target += unit;
  }
  throw MakeError(Code::Corrupted);
}

std::string TailOf(const UnixRecord& record) {
  std::string tail;
  if (record.IsDevice()) {
    AppendLittleEndian(tail, record.Major);
    AppendLittleEndian(tail, record.Minor);
  } else if (record.Type == entry_type::SymbolicLink) {
    AppendLittleEndian(tail, static_cast<std::uint16_t>(record.LinkTarget.size()));
    for (const char16_t unit : record.LinkTarget + u'\0')
      AppendLittleEndian(tail, unit);
  }
  return tail;
}

}  // namespace

UnixRecord UnixRecord::Of(dir_iterator& entry) {
  UnixRecord record{.Type = entry.GetType(),
                    .Owner = entry.GetUnixOwner(),
                    .Group = entry.GetUnixGroup(),
                    .Mode = entry.GetUnixMode()};
  if (record.IsDevice()) {
    record.Major = entry.GetDeviceMajor();
    record.Minor = entry.GetDeviceMinor();
  } else if (record.Type == entry_type::SymbolicLink) {
    record.LinkTarget = entry.GetLinkTarget().value_or(u"");
  }
  return record;
}

UnixRecord UnixRecord::Read(i_file& chunk) {
  const auto size = ReadNumber<std::uint32_t>(chunk);
  UnixRecord record{.Type = entry_type{ReadNumber<std::uint32_t>(chunk)},
                    .Owner = ReadNumber<std::uint32_t>(chunk),
                    .Group = ReadNumber<std::uint32_t>(chunk),
                    .Mode = ReadNumber<std::uint32_t>(chunk),
                    .HasAccessRights = size >= FixedSize};
  if (size > MaxSize)
    throw MakeError(Code::Corrupted);

  const std::string tail = ReadBytes(chunk, size > FixedSize ? size - FixedSize : 0);
  if (record.IsDevice()) {
    if (tail.size() < sizeof record.Major + sizeof record.Minor)
      throw MakeError(Code::Corrupted);
    record.Major = LoadLittleEndian<std::uint32_t>(&tail[0]);
    record.Minor = LoadLittleEndian<std::uint32_t>(&tail[sizeof record.Major]);
  } else if (record.Type == entry_type::SymbolicLink) {
    record.LinkTarget = ParseLinkTarget(tail);
  }
  return record;
}

std::string UnixRecord::ToBytes() const {
  const std::string tail = TailOf(*this);
  const auto size = static_cast<std::uint32_t>(FixedSize + tail.size());
  std::string bytes;
  for (const std::uint32_t field : {size, static_cast<std::uint32_t>(Type), Owner, Group, Mode})
    AppendLittleEndian(bytes, field);
  return bytes + tail;
}
