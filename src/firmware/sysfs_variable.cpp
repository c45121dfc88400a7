#include "base/common/format.h"
#include "files/file/file_error.h"
#include "firmware/error_codes.h"
#include "firmware/variable_backends.h"
#include "messages/uefi_bootvars.h"

namespace Uefi {
namespace {

constexpr std::u16string_view RawVar = u"raw_var";
constexpr std::u16string_view NewVar = u"new_var";
constexpr std::u16string_view DelVar = u"del_var";

}  // namespace

SysfsVariable::SysfsVariable(Firmware& firmware, const Common::Guid& vendor, std::u16string name,
                             std::uint32_t attributes)
  : Variable(firmware, vendor, std::move(name), attributes) {
  RecordLayout layout{};
  ConstructionError = firmware.GetLayout(layout);
  if (!ConstructionError)
    Record.emplace(layout);
}

Common::Error SysfsVariable::OpenVariableDirectory(rio_dir& vars,
                                                   std::unique_ptr<rio_dir>& dir) const {
  const std::u16string entryName = MakeVariableEntryName(Name, VendorGuid);
  auto opened = vars.OpenDir(entryName);
  const auto self = opened ? opened->GetSelfIterator() : nullptr;
  if (!self)
    return EntryLookupError(opened ? opened->TakeError() : vars.TakeError(), entryName);
  if (self->GetType() != entry_type::Directory)
    return Common::Error(Code::NotFound, Common::Format(Msg::BootEntryNotFound, entryName));
  dir = std::move(opened);
  return {};
}

Common::Error SysfsVariable::ReadRecord(rio_dir& dir, SysfsRecord& record) const {
  const auto file = dir.OpenFile(RawVar, file_locking::Ranges);
  if (!file)
    return Common::Error(Code::CannotOpen).SetNested(dir.TakeError());
  const auto buffer = record.GetBuffer();
  const std::size_t count = file->Read(buffer.data(), buffer.size());
  if (file->Failed())
    return Common::Error(Code::BadSize).SetNested(file->TakeError());
  // The data must fit its field, whatever size the record claims.
  if (count != buffer.size() || record.GetDataSize() > MaxDataSize)
    return Common::Error(Code::BadSize);
  return {};
}

Common::Error SysfsVariable::Obtain() {
  if (ConstructionError)
    return ConstructionError;
  if (Obtained)
    return {};
  std::unique_ptr<rio_dir> vars;
  std::unique_ptr<rio_dir> dir;
  if (auto error = Machine.OpenVarsDirectory(vars))
    return error;
  if (auto error = OpenVariableDirectory(*vars, dir))
    return error;
  SysfsRecord read = *Record;
  if (auto error = ReadRecord(*dir, read))
    return error;
  Data = read.GetData();
  Record = std::move(read);
  RecordRead = true;
  Obtained = true;
  return {};
}

Common::Error SysfsVariable::Save() {
  if (ConstructionError)
    return ConstructionError;
  if (!Obtained)
    return Common::Error(Code::InvalidState, Msg::UefiVariableInvalidState);
  if (auto error = CheckLimits())
    return error;
  std::unique_ptr<rio_dir> vars;
  std::unique_ptr<rio_dir> dir;
  if (auto error = Machine.OpenVarsDirectory(vars))
    return error;
  const Common::Error found = OpenVariableDirectory(*vars, dir);
  if (found && found.GetCode() != Code::NotFound)
    return found;
  const bool exists = !found;
  // Data given without reading the variable first: the record to write back is the kernel's.
  if (exists && !RecordRead) {
    SysfsRecord read = *Record;
    if (auto error = ReadRecord(*dir, read))
      return error;
    Record = std::move(read);
    RecordRead = true;
  }
  if (!exists) {
    Record->SetName(Name);
    Record->SetGuid(VendorGuid);
    Record->SetAttributes(Attributes);
  }
  Record->SetData(Data);

  rio_dir& target = exists && !Data.empty() ? *dir : *vars;
  const std::u16string_view name = !exists ? NewVar : Data.empty() ? DelVar : RawVar;
  const auto file = target.OpenFileForWrite(name, file_locking::Ranges);
  if (!file)
    return Common::Error(Code::CannotOpen).SetNested(target.TakeError());
  return WriteInOnePiece(*file, Record->GetBuffer());
}

}  // namespace Uefi
