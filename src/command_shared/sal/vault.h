#pragma once

#include <string>

#include "command_shared/sal/archive.h"
#include "definitions/types/credentials/logon.h"

namespace CommandLine {
class ArchiveOption;
}

namespace Sal {

/// A place of archives, as one target sees it. Making it asks the service nothing, so a wrong URI
/// shows only at the first call. Failures are thrown.
///
///     const Sal::Vault vault(target, location.GetUri(&target), location.GetLogon());
///     const auto key = vault.GetArchive(archive, password).GetSlice(id).GetKey();
class Vault {
public:
  /// The target must outlive the vault and its archives.
  Vault(CommandLine::RemoteAccess& target, std::u16string uri, AccessManagement::Logon credentials,
        bool includeDeletedImmutable = false);

  /// The archive that the option names, found as CommandLine::FindArchiveItem finds it: none, or
  /// several, are thrown, naming it as the line shows it.
  Archive GetArchive(const CommandLine::ArchiveOption& named, const std::u16string& password) const;

  /// Rebuilds the index of the whole vault.
  void Reindex(const std::u16string& archivePassword = {}) const;

  /// See CommandLine::ReindexArchive.
  void ReindexArchive(const CommandLine::ArchiveOption& named,
                      const std::u16string& password) const;

private:
  Por::SharedUnit MakeQuery(const std::u16string& archivePassword) const;

  CommandLine::RemoteAccess& Target;
  std::u16string Uri;
  AccessManagement::Logon Credentials;
  bool IncludeDeletedImmutable;
};

}  // namespace Sal
