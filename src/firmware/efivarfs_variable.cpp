#include <array>

#include "base/common/format.h"
#include "base/common/little_endian.h"
#include "files/file/file_error.h"
#include "firmware/error_codes.h"
#include "firmware/variable_backends.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {
namespace {

constexpr std::size_t AttributesSize = 4;
constexpr access_rights FileRights{0644};

}  // namespace

Common::Error EfivarfsVariable::Obtain() {
  if (Obtained)
    return {};
  std::unique_ptr<rio_dir> dir;
  if (auto error = Machine.OpenEfivarfsDirectory(dir))
    return error;
  const std::u16string entryName = MakeVariableEntryName(Name, VendorGuid);
  const auto entry = dir->GetIterator(entryName);
  if (!entry)
    return EntryLookupError(dir->TakeError(), entryName);
  const std::uint64_t size = entry->GetSize();
  if (size < AttributesSize || size - AttributesSize > MaxDataSize)
    return Common::Error(Code::BadSize);
  const auto file = dir->OpenFile(entryName, file_locking::Ranges);
  if (!file)
    return Common::Error(Code::CannotOpen).SetNested(dir->TakeError());
  std::vector<std::uint8_t> bytes(size);
  const std::size_t count = file->Read(bytes.data(), bytes.size());
  if (file->Failed())
    return Common::Error(Code::BadSize).SetNested(file->TakeError());
  if (count != size)
    return Common::Error(Code::BadSize);
  Attributes = Common::LoadLittleEndian<std::uint32_t>(bytes.data());
  AttributesRead = true;
  Data.assign(bytes.begin() + AttributesSize, bytes.end());
  Obtained = true;
  return {};
}

Common::Error EfivarfsVariable::Save() {
  if (!Obtained)
    return Common::Error(Code::InvalidState, Msg::UefiVariableInvalidState);
  if (auto error = CheckLimits())
    return error;
  std::unique_ptr<rio_dir> dir;
  if (auto error = Machine.OpenEfivarfsDirectory(dir))
    return error;
  const std::u16string entryName = MakeVariableEntryName(Name, VendorGuid);
  if (Data.empty()) {
    dir->Remove(entryName);
    Common::Error cause = dir->TakeError();
    if (!cause)
      return {};
    const bool missing = static_cast<bool>(cause.Find(FileSystem::Code::NotFound));
    return Common::Error(missing ? Code::CannotOpen : Code::BadSize).SetNested(std::move(cause));
  }
  // Data given without reading the variable first: an existing one keeps its attributes.
  if (!AttributesRead) {
    if (const auto existing = dir->OpenFile(entryName, file_locking::Ranges)) {
      std::array<std::uint8_t, AttributesSize> held{};
      if (existing->Read(held.data(), held.size()) == held.size() && !existing->Failed())
        Attributes = Common::LoadLittleEndian<std::uint32_t>(held.data());
    }
    AttributesRead = true;
  }
  const auto file = dir->Create(entryName, file_locking::Ranges, FileRights);
  if (!file)
    return Common::Error(Code::CannotWrite).SetNested(dir->TakeError());
  std::vector<std::uint8_t> buffer;
  buffer.reserve(AttributesSize + Data.size());
  Common::AppendLittleEndian(buffer, Attributes);
  buffer.insert(buffer.end(), Data.begin(), Data.end());
  return WriteInOnePiece(*file, buffer);
}

}  // namespace Uefi
