/*
 * Derives a checked backup method from a plan. ReadKind takes the type from the first place that
 * has one, and FromKind alone checks the range, so codes from each place pass the same test.
 */
#include "domains/protection/backup_method.h"

#include "base/common/format.h"
#include "base/common/trace.h"
#include "data/schema/unit_conversion.h"
#include "domains/protection/error_codes.h"
#include "messages/protection.h"
#include "types/backup_plan.h"

namespace Gtob {

namespace {

constexpr std::uint32_t FullBackup = 0;
constexpr std::uint32_t LastType = 4;
constexpr std::uint32_t LastDataType = 1;

BackupMethodKind ReadKind(const Por::Unit& planData) {
  const std::uint32_t dataType = planData.GetOptional<std::uint32_t>("DataType").value_or(0);
  // The order decides: with "BackupMethod" 1 and "TypeOfBackup" 2 the type is 1. A stored 0 counts
  // as present, since the optional is tested and not its value.
  for (const std::string_view path : {"BackupMethod", "Parameters.Scheme.TypeOfBackup"}) {
    if (const auto type = planData.GetOptional<std::uint32_t>(path))
      return {*type, dataType};
  }
  if (const Por::Unit* stored = planData.Find("Parameters.Scheme.Kind")) {
    const auto kind = Por::Serialization::DeserializeFromUnit<Dto::BackupKind>(*stored);
    return {kind.Type, kind.DataType};
  }
  Common::TraceError(Common::TraceLevel::Warning,
                     Common::Error(Code::InvalidArguments, Format(Msg::InvalidBackUpNowArguments)));
  // A data type that was read is kept: a plan with only "DataType" 1 gives {0, 1}.
  return {FullBackup, dataType};
}

}  // namespace

BackupMethod BackupMethod::FromKind(const BackupMethodKind& kind) {
  // Both codes are unsigned, so upper bounds are enough.
  if (kind.Type > LastType || kind.DataType > LastDataType)
    throw Common::Error(Code::InvalidMethod,
                        Format(Msg::InvalidBackupMethod, kind.Type, kind.DataType));
  return BackupMethod(kind);
}

BackupMethod GetBackupMethod(const Por::Unit& planData) {
  return BackupMethod::FromKind(ReadKind(planData));
}

}  // namespace Gtob
