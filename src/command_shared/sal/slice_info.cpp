#include "command_shared/sal/slice_info.h"

#include "base/common/format.h"
#include "base/common/trace.h"
#include "command_shared/sal/backup_uri.h"
#include "domains/data_management/item_keys.h"
#include "framework/utils/error_codes.h"
#include "messages/sal.h"
#include "types/archive.h"

namespace Sal {
namespace {

using namespace CommandLine;
using ArchiveManagement::ArchiveSliceRowView;
using Gtob::Gxt::Item;

SliceKind ReadKind(const ArchiveSliceRowView& slice) {
  const std::uint32_t number = slice.Kind().value_or(0);
  if (const SliceKind kind{number}; kind <= SliceKind::Cdp)
    return kind;
  Common::TraceError(
      Common::TraceLevel::Warning,
      Common::Error(Code::UnknownBackupKind, Format(Msg::BackupKindUnknown, number)));
  return SliceKind::NotAvailable;
}

}  // namespace

SliceInfo CreateSliceInfo(const Item& item) {
  const ArchiveSliceRowView slice(item.Attributes.get());
  return {
      .SliceId = GetBackupLocatorComponent(slice.SliceUri().value_or(u"")),
      .Kind = ReadKind(slice),
      .CreationTime = slice.CreationTime().value_or(0),
      .IsImmutable = slice.IsSliceDeleted().value_or(false) || slice.IsImmutable().value_or(false),
      .Size = slice.Size().value_or(0),
      .Description = std::u16string(slice.Description().value_or(u""))};
}

std::u16string GetBackupUri(const Item& item) {
  return DMS::GetSliceUri(item.ID);
}

}  // namespace Sal
