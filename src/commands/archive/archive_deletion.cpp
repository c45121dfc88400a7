#include "commands/archive/archive_deletion.h"

#include "base/common/address_password.h"
#include "command_shared/sal/archive_resolution.h"

namespace CommandLine {

DMS::DeleteArchivesPlan MakeDeleteArchivesPlan(RemoteAccess& target, const ArchiveOption& archive) {
  return MakeDeleteArchivesPlan(FindArchiveUri(target, archive), archive);
}

DMS::DeleteArchivesPlan MakeDeleteArchivesPlan(std::u16string archiveUri,
                                               const ArchiveOption& archive) {
  return {.ArchivesUri = {std::move(archiveUri)},
          .LocationCredentials = archive.GetLocationOption().GetLogon()};
}

std::u16string GetShownLocation(RemoteAccess& target, const ArchiveOption& archive) {
  return Common::MaskAddressPassword(archive.GetLocationOption().GetUri(&target));
}

}  // namespace CommandLine
