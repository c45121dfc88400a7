#pragma once

#include <optional>
#include <string>

#include "command_shared/sal/vault.h"
#include "definitions/types/item_key/item_key.h"
#include "framework/addons_common/request_executor.h"
#include "framework/options/location_option.h"

// The commands that have the data catalog of a machine build, rebuild or forget what it knows of a
// vault, an archive or a backup. Each sends one message whose argument names the item, with the
// logon of its location.

namespace CommandLine {

class CatalogCommandTemplate : public SingleRequestExecutor {
public:
  /// Catalogs the item in full, and tags the message with nothing.
  void Run(RemoteAccess& target, JobExecutionHandler& handler) const;

protected:
  using SingleRequestExecutor::SingleRequestExecutor;

  /// What is catalogued. It may ask the target, and throws what fails.
  virtual Gtob::Gxt::ItemKey GetItemKey(RemoteAccess& target) const = 0;
  /// Where it is kept, with the credentials for that place.
  virtual const LocationOption& GetLocationOption() const = 0;

  /// The URI by which the target names the vault of the location (FindKnownVaultUri, asked once):
  /// the one URI under which the command reindexes, finds and catalogs. A location that the
  /// target does not know, by its failure or by an answer that names no URI, is thrown before
  /// anything is sent.
  const std::u16string& GetVaultUri(RemoteAccess& target) const;
  /// The vault of the location, by that URI, with its credentials.
  Sal::Vault OpenVault(RemoteAccess& target) const;

  /// Catalogs in full, after reindexing the location so that the catalog sees every backup in
  /// it; or rebuilds, which needs no reindexing. The message carries the location's tag.
  void CatalogOrRebuild(RemoteAccess& target, bool rebuild, JobExecutionHandler& handler) const;
  /// Has the catalog forget the item. The message carries the location's tag.
  void DeleteFromCatalog(RemoteAccess& target, JobExecutionHandler& handler) const;

private:
  /// The tag of the location's archive segment, for a message to carry in its ForceQueue. A
  /// location without one gives no tag, which is no error: only the trace tells of it.
  std::u16string MakeLocationTag(RemoteAccess& target) const;

  /// Sends the operation on the item, and follows its activity. The item is found first, so
  /// nothing is sent when it cannot be found.
  void SendOperation(RemoteAccess& target, const Common::Guid& commandId, std::u16string tag,
                     JobExecutionHandler& handler) const;

  /// The vault's URI as GetVaultUri found it, for the one target that the command runs on.
  mutable std::optional<std::u16string> Vault;
};

}  // namespace CommandLine
