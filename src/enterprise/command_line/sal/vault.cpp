#include "enterprise/command_line/sal/vault.h"

#include "enterprise/command_line/sal/archive_info.h"
#include "enterprise/command_support/utils/execute_request.h"
#include "enterprise/common/dml/access_token.h"
#include "enterprise/managers/dms/item_keys.h"
#include "enterprise/managers/dms/query_properties.h"
#include "interfaces/archive.h"

namespace Sal {

using namespace CommandLine;

Vault::Vault(RemoteAccess& target, std::u16string uri, AccessManagement::Logon credentials,
             bool includeDeletedImmutable)
  : Target(target),
    Uri(std::move(uri)),
    Credentials(std::move(credentials)),
    IncludeDeletedImmutable(includeDeletedImmutable) {}

Archive Vault::GetArchive(const std::u16string& name, const std::u16string& password) const {
  const Por::SharedUnit query = MakeQuery(password);
  Gtob::Gxt::Item found = FindArchiveItem(Target, {Uri, Credentials, name, password}, query);
  return {Target, std::move(found.ID), query};
}

void Vault::Reindex(const std::u16string& archivePassword) const {
  const std::vector<std::u16string> mediaIds;
  Call(Target, ArchiveManagement::ArchiveManager::MakeReindexLocationRequest(
                   Uri, mediaIds, archivePassword, Credentials));
}

void Vault::ReindexArchive(const std::u16string& name, const std::u16string& password) const {
  CommandLine::ReindexArchive(Target, {Uri, Credentials, name, password}).ThrowIfFailed();
}

Por::SharedUnit Vault::MakeQuery(const std::u16string& archivePassword) const {
  Por::Unit query = Por::Composite();
  if (Credentials != AccessManagement::Logon{})
    Dml::Client::SetAccessToken(query, Credentials);
  if (!archivePassword.empty())
    DMS::AddArchivePasswordProperty(query, archivePassword);
  DMS::AddIncludeDeletedImmutableProperty(query, IncludeDeletedImmutable);
  return Por::Share(std::move(query));
}

}  // namespace Sal
