#pragma once

#include <cstdint>

#include "data/por/unit.h"

namespace Gtob {

struct BackupMethodKind {
  /// 0 full, 1 incremental, 2 differential, 3 not available, 4 continuous.
  std::uint32_t Type = 0;
  /// 0 or 1.
  std::uint32_t DataType = 0;

  bool operator==(const BackupMethodKind&) const = default;
};

/// A kind whose codes are known to be in range.
class BackupMethod {
public:
  /// Throws when they are not.
  static BackupMethod FromKind(const BackupMethodKind& kind);

  BackupMethodKind GetKind() const { return Kind; }

private:
  explicit BackupMethod(const BackupMethodKind& kind) : Kind(kind) {}

  BackupMethodKind Kind;
};

/// The method that a plan asks for. The type comes from "BackupMethod", else from the scheme's
/// "TypeOfBackup", else from its "Kind", which also overrides "DataType". A plan with none of them
/// is traced and gets a full backup. Throws for a value of a wrong kind or out of range.
BackupMethod GetBackupMethod(const Por::Unit& planData);

}  // namespace Gtob
