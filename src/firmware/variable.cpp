#include "firmware/variable.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "files/file/file_error.h"
#include "firmware/error_codes.h"
#include "firmware/variable_backends.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {

void Variable::SetData(std::span<const std::uint8_t> data) {
  Data.assign(data.begin(), data.end());
  Obtained = true;
}

Common::Error Variable::CheckLimits() const {
  if (Data.size() > MaxDataSize || Name.size() > MaxNameLength)
    return Common::Error(Code::BadSize);
  return {};
}

Common::Error EntryLookupError(Common::Error cause, std::u16string_view entryName) {
  if (cause.Find(FileSystem::Code::NotFound))
    return Common::Error(Code::NotFound, Common::Format(Msg::BootEntryNotFound, entryName))
        .SetNested(std::move(cause));
  return Common::Error(Code::CannotOpen).SetNested(std::move(cause));
}

Common::Error WriteInOnePiece(o_file& file, std::span<const std::uint8_t> bytes) {
  const std::size_t count = file.Write(bytes.data(), bytes.size());
  if (file.Failed())
    return Common::Error(Code::CannotWrite).SetNested(file.TakeError());
  if (count != bytes.size())
    return Common::Error(Code::BadSize);
  return {};
}

std::shared_ptr<Variable> CreateVariable(Firmware& firmware, const Common::Guid& vendor,
                                         std::u16string name, std::uint32_t attributes) {
  if (firmware.IsEfivarfsPresent())
    return std::make_shared<EfivarfsVariable>(firmware, vendor, std::move(name), attributes);
  return std::make_shared<SysfsVariable>(firmware, vendor, std::move(name), attributes);
}

std::u16string MakeVariableEntryName(std::u16string_view name, const Common::Guid& vendor) {
  std::u16string guid = Common::GuidToText(vendor);
  Common::ToLowerInPlace(guid);
  return std::u16string(name) + u'-' + guid;
}

Common::Error ReadVariableBytes(Variable& variable, std::span<const std::uint8_t>& bytes) {
  bytes = {};
  if (auto error = variable.Obtain())
    return error;
  bytes = variable.GetData();
  return {};
}

Common::Error WriteVariableBytes(Variable& variable, std::span<const std::uint8_t> bytes) {
  variable.SetData(bytes);
  return variable.Save();
}

Common::Error EraseVariable(Variable& variable) {
  variable.SetData({});
  return variable.Save();
}

bool VariableExists(Variable& variable) {
  return variable.Obtain().GetCode() != Code::NotFound;
}

std::optional<std::uint16_t> ParseBootNumber(std::u16string_view name) {
  constexpr std::u16string_view prefix = u"Boot";
  constexpr std::size_t maxDigits = 4;
  if (!name.starts_with(prefix))
    return std::nullopt;
  const std::u16string_view digits = name.substr(prefix.size(), maxDigits);
  if (digits.empty())
    return std::nullopt;
  std::uint16_t number = 0;
  for (const char16_t c : digits) {
    int digit = 0;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else
      return std::nullopt;
    number = static_cast<std::uint16_t>(number * 16 + digit);
  }
  return number;
}

}  // namespace Uefi
