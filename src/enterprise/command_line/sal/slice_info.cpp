#include "enterprise/command_line/sal/slice_info.h"

#include "core/common/format.h"
#include "enterprise/command_line/sal/backup_uri.h"
#include "enterprise/command_line/utils/safe_get_property.h"
#include "messages/sal.h"

namespace Sal {
namespace {

using namespace CommandLine;
using Gtob::Gxt::Item;

SliceKind ReadKind(const Item& slice) {
  const Por::Unit* attribute = SafeFindProperty(slice.Attributes.get(), "Kind");
  const std::uint32_t number = attribute ? attribute->As<std::uint32_t>() : 0;
  if (const SliceKind kind{number}; kind <= SliceKind::Cdp)
    return kind;
  Common::TraceError(
      Common::TraceLevel::Warning,
      Common::Error(Code::UnknownBackupKind, Format(Msg::BackupKindUnknown, number)));
  return SliceKind::NotAvailable;
}

}  // namespace

SliceInfo CreateSliceInfo(const Item& slice) {
  return {.SliceId = GetBackupLocatorComponent(GetAttribute<std::u16string>(slice, "SliceUri")),
          .Kind = ReadKind(slice),
          .CreationTime = GetAttribute<std::int64_t>(slice, "CreationTime"),
          .IsImmutable = GetAttribute<bool>(slice, "IsSliceDeleted") ||
                         GetAttribute<bool>(slice, "IsImmutable"),
          .Size = GetAttribute<std::uint64_t>(slice, "Size"),
          .Description = GetAttribute<std::u16string>(slice, "Description")};
}

}  // namespace Sal
