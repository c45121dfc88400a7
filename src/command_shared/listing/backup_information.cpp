/*
 * Reads a backup's texts from its item on each call, through a row view over the item's attributes
 * with defaults for absent values.
 */
#include "command_shared/listing/backup_information.h"

#include "command_shared/listing/slice_kind_convert.h"
#include "command_shared/sal/backup_uri.h"
#include "framework/utils/time_text.h"
#include "types/archive.h"

namespace CommandLine {
namespace {

ArchiveManagement::NewBackupRowView ViewOf(const Gtob::Gxt::Item& backup) {
  return ArchiveManagement::NewBackupRowView(backup.Attributes.get());
}

}  // namespace

std::u16string BackupInformation::GetCreationTimeText() const {
  return Utils::FormatDateTime(ViewOf(Source).CreationTime().value_or(0));
}

std::u16string BackupInformation::GetKindText() const {
  // A missing kind is converted as kind 0, not skipped.
  return SliceKindToString(Sal::SliceKind{ViewOf(Source).Kind().value_or(0)});
}

std::u16string BackupInformation::GetDescription() const {
  return std::u16string(ViewOf(Source).Description().value_or(u""));
}

std::u16string BackupInformation::GetSliceUri() const {
  return std::u16string(ViewOf(Source).SliceUri().value_or(u""));
}

std::u16string BackupInformation::GetBackupId() const {
  // The ID is not an attribute of its own but is cut from the slice URI; without a URI, the empty
  // text is what gets parsed.
  return GetBackupLocatorComponent(GetSliceUri());
}

}  // namespace CommandLine
