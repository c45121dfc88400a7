/*
 * Reads the fields of one backup from its `Source` item as text for a listing.
 */
#include "enterprise/command_line/listing/backup_information.h"

#include "enterprise/command_line/listing/slice_kind_convert.h"
#include "enterprise/command_line/sal/backup_uri.h"
#include "enterprise/command_line/utils/safe_get_property.h"
#include "enterprise/command_line/utils/time_text.h"

namespace CommandLine {

std::u16string BackupInformation::GetCreationTimeText() const {
  return Utils::FormatDateTime(GetAttribute<std::int64_t>(Source, "CreationTime"));
}

std::u16string BackupInformation::GetKindText() const {
  // SliceKindToString throws Code::InvalidArgument for a number it has no word for, so this getter
  // can fail on an unknown kind.
  return SliceKindToString(Sal::SliceKind{GetAttribute<std::uint32_t>(Source, "Kind")});
}

std::u16string BackupInformation::GetDescription() const {
  return GetAttribute<std::u16string>(Source, "Description");
}

std::u16string BackupInformation::GetSliceUri() const {
  return GetAttribute<std::u16string>(Source, "SliceUri");
}

// The ID is not an attribute of its own here: it is cut out of the slice URI.
std::u16string BackupInformation::GetBackupId() const {
  return GetBackupLocatorComponent(GetSliceUri());
}

}  // namespace CommandLine
