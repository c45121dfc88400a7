#include "firmware/boot_dump.h"

#include "base/common/number_text.h"
#include "firmware/boot_entries.h"

namespace Uefi {
namespace {

constexpr std::u16string_view LineEnd = u"\r\n";
constexpr std::u16string_view Unknown = u"Unknown";

template <typename T>
void AppendLine(std::u16string& text, std::u16string_view label, const Common::Error& error,
                const T& value) {
  text += label;
  text += u' ';
  if (error)
    text += Unknown;
  else
    text += value;
  text += LineEnd;
}

}  // namespace

void FormatLoadOptions(const LoadOptions& options, std::u16string& text) {
  std::u16string path;
  Common::Guid guid;
  std::uint32_t number = 0;
  std::uint64_t start = 0;
  std::uint64_t size = 0;
  AppendLine(text, u"Description:", {}, options.GetDescription());
  AppendLine(text, u"Path:", options.GetPath(path), path);
  const Common::Error noGuid = options.GetPartitionGUID(guid);
  AppendLine(text, u"GUID:", noGuid, noGuid ? std::u16string() : Common::GuidToText(guid));
  // The partition number is shown in its low 16 bits.
  const Common::Error noNumber = options.GetPartitionNumber(number);
  AppendLine(text, u"Partition number:", noNumber,
             Common::ToDecimalText(static_cast<std::uint16_t>(number)));
  const Common::Error noStart = options.GetPartitionStart(start);
  AppendLine(text, u"Begin:", noStart, Common::ToDecimalText(start));
  const Common::Error noSize = options.GetPartitionSize(size);
  AppendLine(text, u"Partition Size:", noSize, Common::ToDecimalText(size));
  text += LineEnd;
  text += std::u16string(16, u'-');
  text += LineEnd;
  text += LineEnd;
}

Common::Error FormatBootEntry(BootEntry& entry, std::u16string& text) {
  text += u"---- " + Common::ToDecimalText(entry.GetNumber()) + u" ----";
  text += LineEnd;
  std::shared_ptr<LoadOptions> options;
  if (auto error = entry.GetLoadOptions(options))
    return error;
  FormatLoadOptions(*options, text);
  ByteBuffer bytes;
  if (auto error = entry.GetVariableData(bytes))
    return error;
  if (!bytes.empty()) {
    text += u"Hex dump";
    text += LineEnd;
    for (const std::uint8_t byte : bytes) {
      char16_t digits[4]{};
      Common::FormatHex2(digits, byte, 0);
      std::u16string pair(digits);
      Common::ToUpperInPlace(pair);
      text += pair + u' ';
    }
  }
  text += LineEnd;
  return {};
}

}  // namespace Uefi
