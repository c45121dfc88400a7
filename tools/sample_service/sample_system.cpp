/*
 * Builds a zip archive in memory, byte by byte, and adds rows to the activity log.
 * MakeSystemReport writes the three parts of an archive with one stored file: the local header
 * with the data, the central directory and the end record. The later parts hold offsets and sizes
 * of the earlier ones, so the order of the writes matters.
 */
#include "tools/sample_service/sample_system.h"

#include <array>
#include <ctime>

#include "base/common/text_conversion.h"

namespace Sample {
namespace {

constexpr std::string_view ReportName = "sysinfo.txt";
/// What follows the machine's name.
constexpr std::string_view ReportOfMachine =
    "Operating system: Linux 6.1, x86_64\n"
    "Disks: 2 (64 GiB, 128 GiB)\n"
    "This report is made up by the sample service.\n";

constexpr std::uint32_t InformationSeverity = 1;
constexpr std::uint32_t ErrorSeverity = 4;
constexpr std::uint32_t StartedCode = 1;
constexpr std::uint32_t FailedCode = 2;

// The CRC-32 that zip uses, bit by bit. `0 - (crc & 1)` is all ones when the lowest bit is set and
// 0 otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (const char byte : bytes) {
    crc ^= static_cast<unsigned char>(byte);
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Writes the lowest byte first, as zip requires: 0x04034B50 in 4 bytes becomes 50 4B 03 04.
void Put(std::string& out, std::uint32_t value, int bytes) {
  for (int index = 0; index < bytes; ++index)
    out.push_back(static_cast<char>((value >> (8 * index)) & 0xFF));
}

/// The fields that the local header and the central directory share, from "version needed".
void PutEntry(std::string& out, std::uint32_t crc, std::uint32_t size) {
  constexpr std::uint32_t Version = 10;
  Put(out, Version, 2);
  Put(out, 0, 2);     // flags
  Put(out, 0, 2);     // stored
  Put(out, 0, 2);     // time
  Put(out, 0x21, 2);  // 1 January 1980
  Put(out, crc, 4);
  // Compressed and uncompressed size, equal because the file is stored.
  Put(out, size, 4);
  Put(out, size, 4);
  Put(out, static_cast<std::uint32_t>(ReportName.size()), 2);
  Put(out, 0, 2);  // extra field
}

}  // namespace

std::string MakeSystemReport(std::u16string_view machine) {
  const std::string report =
      "Machine: " + Common::Utf16ToUtf8(machine) + '\n' + std::string(ReportOfMachine);
  const std::uint32_t crc = Crc32(report);
  const auto size = static_cast<std::uint32_t>(report.size());
  std::string zip;
  Put(zip, 0x04034B50, 4);
  PutEntry(zip, crc, size);
  zip.append(ReportName).append(report);

  // The local header takes 30 bytes and the name 11, so the directory starts at 41 plus the
  // report's size.
  const auto directory = static_cast<std::uint32_t>(zip.size());
  Put(zip, 0x02014B50, 4);
  Put(zip, 10, 2);  // made by
  PutEntry(zip, crc, size);
  Put(zip, 0, 2);  // comment
  Put(zip, 0, 2);  // disk
  Put(zip, 0, 2);  // internal attributes
  Put(zip, 0, 4);  // external attributes
  Put(zip, 0, 4);  // offset of the local header
  zip.append(ReportName);
  // Measured before the end record is begun, which does not count: 46 bytes and the name make 57.
  const auto directorySize = static_cast<std::uint32_t>(zip.size()) - directory;

  Put(zip, 0x06054B50, 4);
  Put(zip, 0, 2);
  Put(zip, 0, 2);
  // The entries on this disk and in total.
  Put(zip, 1, 2);
  Put(zip, 1, 2);
  Put(zip, directorySize, 4);
  Put(zip, directory, 4);
  Put(zip, 0, 2);
  return zip;
}

void AddLogRow(Fake::ActivityLogs& logs, std::u16string_view machine, const Common::Guid& activity,
               std::u16string message, bool isError, std::optional<std::int64_t> time) {
  logs.Add({.MachineName = std::u16string(machine),
            .Code = isError ? FailedCode : StartedCode,
            .Severity = isError ? ErrorSeverity : InformationSeverity,
            .Message = std::move(message),
            .Time = time.value_or(std::time(nullptr)),
            .JobID = activity});
}

}  // namespace Sample
