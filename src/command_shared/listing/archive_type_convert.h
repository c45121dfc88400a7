#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CommandLine {

/// What an archive holds. The numbers are those of the services, which may know more.
enum class ArchiveType : std::uint32_t {
  Unknown,
  File,
  Disk,
  Vss,
  ExchangeDatabase,
  ExchangeDocuments,
  ExchangeUnknown,
  MsSqlDatabase,
};

/// "file", "disk" and so on; "unknown" for a type without a word.
std::u16string ArchiveTypeToString(ArchiveType type);

/// In any letter case. Throws Code::InvalidArgument for another text, also for "unknown".
ArchiveType StringToArchiveType(std::u16string_view word);

}  // namespace CommandLine
