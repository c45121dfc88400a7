#include "commands/catalog/catalog_command_template.h"

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/common/trace.h"
#include "command_shared/sal/archive_resolution.h"
#include "command_shared/sal/backup_uri.h"
#include "domains/data_management/query_properties.h"
#include "files/uri/archive_locator.h"
#include "framework/addons_common/command_message.h"
#include "framework/utils/auto_name.h"
#include "framework/utils/error_codes.h"
#include "machine_lookups/location_lookup.h"
#include "messages/catalog_commands.h"
#include "types/indexing.h"

namespace CommandLine {
namespace {

constexpr Common::Guid CatalogCommandId = Common::MakeGuid("0EC5A3EC-B253-42CF-960C-6D7267D17D69");
constexpr Common::Guid RebuildCatalogCommandId =
    Common::MakeGuid("F06B483C-B7BF-11E7-ABC4-CEC278B6B50A");
constexpr Common::Guid DeleteCatalogCommandId =
    Common::MakeGuid("85AE7507-803D-4831-B935-A39063955C16");

/// The catalog service of the machine that does the work, the same for every item.
constexpr std::u16string_view CatalogServiceUri = u"http://127.0.0.1:9200";

/// Joins a vault and the URI of an archive in it.
constexpr std::u16string_view LocatorSeparator = u"#";
/// The number of a tag's name.
constexpr unsigned LocationTagNumber = 1;

/// The item as the catalog names it: a bare archive locator is completed by the vault. This holds
/// for a vault that is an archive locator too, which is then named twice.
std::u16string MakeCatalogUri(const Gtob::Gxt::ItemKey& key, const std::u16string& vault) {
  const std::u16string& id = key.GetLocalID();
  if (!id.starts_with(Common::ArchiveLocator::Prefix))
    return id;
  return vault + std::u16string(LocatorSeparator) + id;
}

}  // namespace

void CatalogCommandTemplate::Run(RemoteAccess& target, JobExecutionHandler& handler) const {
  SendOperation(target, CatalogCommandId, {}, handler);
}

const std::u16string& CatalogCommandTemplate::GetVaultUri(RemoteAccess& target) const {
  if (Vault)
    return *Vault;
  const LocationOption& location = GetLocationOption();
  std::u16string found = FindKnownVaultUri(target, location.GetUri(&target), location.GetLogon());
  // The catalog would take or forget the vault under the address typed, and succeed.
  if (found.empty())
    throw Common::Error(Code::InvalidArgument, Format(Msg::VaultNotKnown, location.ShownValue()));
  return Vault.emplace(std::move(found));
}

Sal::Vault CatalogCommandTemplate::OpenVault(RemoteAccess& target) const {
  return {target, GetVaultUri(target), GetLocationOption().GetLogon()};
}

std::u16string CatalogCommandTemplate::MakeLocationTag(RemoteAccess& target) const {
  const std::optional<std::string> segment =
      ParseArchiveLocationUri(GetLocationOption().GetUri(&target));
  if (!segment) {
    Common::TraceError(Common::TraceLevel::Error,
                       Common::Error(Code::LocationWithoutArchiveSegment, Msg::LocationNotParsed));
    return {};
  }
  return Common::Utf8ToUtf16(Utils::MakeAutoName(*segment, LocationTagNumber));
}

void CatalogCommandTemplate::SendOperation(RemoteAccess& target, const Common::Guid& commandId,
                                           std::u16string tag, JobExecutionHandler& handler) const {
  const Gtob::Gxt::ItemKey key = GetItemKey(target);
  Gtob::Plain::IndexTarget argument;
  argument.SetUri({MakeCatalogUri(key, GetVaultUri(target)), key.GetItemType()});
  argument.SetLogon(GetLocationOption().GetLogon());
  Por::Unit options = Por::Composite();
  DMS::AddCatalogServiceUriProperty(options, CatalogServiceUri);
  argument.SetOptions(std::move(options));

  Tol::CommandMessage message = MakeCommandMessage(commandId, argument);
  message.ForceQueue = std::move(tag);
  Send(target, message, handler);
}

void CatalogCommandTemplate::CatalogOrRebuild(RemoteAccess& target, bool rebuild,
                                              JobExecutionHandler& handler) const {
  std::u16string tag = MakeLocationTag(target);
  if (rebuild) {
    SendOperation(target, RebuildCatalogCommandId, std::move(tag), handler);
    return;
  }
  OpenVault(target).Reindex();
  SendOperation(target, CatalogCommandId, std::move(tag), handler);
}

void CatalogCommandTemplate::DeleteFromCatalog(RemoteAccess& target,
                                               JobExecutionHandler& handler) const {
  SendOperation(target, DeleteCatalogCommandId, MakeLocationTag(target), handler);
}

}  // namespace CommandLine
