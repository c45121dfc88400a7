#pragma once

#include <cstdint>
#include <string_view>

#include "base/common/error.h"

enum class SecurityAnswer : std::uint32_t {
  Fail = 0,
  Retry = 1,  ///< Not offered by a restore.
  Ignore = 2,
};

/// Follows the backup or the restore of one entry.
class BackupCallback {
public:
  virtual ~BackupCallback() = default;

  /// A backup tells the running total of the content; a restore the size of each block.
  virtual void OnProgress(std::uint64_t bytes) = 0;
  virtual bool IsCanceled() = 0;

  /// The entry at `path` is restored, but not its metadata. May it stay?
  virtual SecurityAnswer AskSecurityWriting(const Common::Error& error,
                                            std::u16string_view path) = 0;
};

namespace FileSystem {

/// Throws "Canceled." if there is a callback and it says so.
void ThrowIfCanceled(BackupCallback* callback,
                     Common::ErrorLocation where = Common::ErrorLocation::Here());

}  // namespace FileSystem
