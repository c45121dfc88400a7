// The two kinds of variable behind CreateVariable.
#pragma once

#include <memory>
#include <optional>

#include "firmware/sysfs_record.h"
#include "firmware/variable.h"

namespace Uefi {

/// The failure to look up a variable's entry: Code::NotFound when it is missing, else
/// Code::CannotOpen; `cause` is attached.
Common::Error EntryLookupError(Common::Error cause, std::u16string_view entryName);

/// Writes `bytes` in one write: Code::CannotWrite with the cause, or Code::BadSize for a short one.
Common::Error WriteInOnePiece(o_file& file, std::span<const std::uint8_t> bytes);

/// A folder per variable under "sys/firmware/efi/vars", whose "raw_var" is the record; new ones
/// are written to "new_var", and deleted ones to "del_var".
class SysfsVariable final : public Variable {
public:
  SysfsVariable(Firmware& firmware, const Common::Guid& vendor, std::u16string name,
                std::uint32_t attributes);

  Common::Error Obtain() override;
  Common::Error Save() override;

private:
  Common::Error OpenVariableDirectory(rio_dir& vars, std::unique_ptr<rio_dir>& dir) const;
  Common::Error ReadRecord(rio_dir& dir, SysfsRecord& record) const;

  /// Absent when the layout is unknown; ConstructionError then says why.
  std::optional<SysfsRecord> Record;
  Common::Error ConstructionError;
  /// Whether Record holds what the kernel gave, which an existing variable is written back with.
  bool RecordRead = false;
};

/// A file per variable in the efivarfs folder: the attributes as a u32, then the data.
class EfivarfsVariable final : public Variable {
public:
  EfivarfsVariable(Firmware& firmware, const Common::Guid& vendor, std::u16string name,
                   std::uint32_t attributes)
    : Variable(firmware, vendor, std::move(name), attributes) {}

  Common::Error Obtain() override;
  Common::Error Save() override;

private:
  /// Whether Attributes hold the file's, which an existing variable is written back with.
  bool AttributesRead = false;
};

}  // namespace Uefi
