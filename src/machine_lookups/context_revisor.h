#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "framework/host_api/remote_access.h"
#include "types/disk.h"

namespace CommandLine {

/// Revises the context of a recovered volume before the disk manager applies it, through the
/// target of the running command, which must outlive it. One is made for each revision.
class ContextRevisor {
public:
  explicit ContextRevisor(RemoteAccess& target) : Target(target) {}

  /// Gives the context that file system if the disk manager lists it as possible: the same code
  /// units, in any case of letters not. Otherwise the context stays as it was.
  static void SetIfListed(const std::optional<std::set<std::u16string>>& possible,
                          std::u16string_view fileSystem, DiskManagement::Context& context);

protected:
  RemoteAccess& Target;
};

}  // namespace CommandLine
