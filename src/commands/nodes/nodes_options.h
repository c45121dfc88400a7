#pragma once

#include <string>
#include <vector>

#include "definitions/types/credentials/logon.h"
#include "definitions/types/item_key/item_key.h"
#include "framework/host_api/option_source.h"
#include "framework/options/location_option.h"

namespace CommandLine {

/// The options of the commands that browse a catalog: the nodes ("--node_id", each the text that
/// NodeIdText gives) and a vault ("--loc" with its "--credentials").
class NodesOptions {
public:
  /// Throws Code::InvalidParameterValue for a node id that does not read.
  explicit NodesOptions(OptionSource& source);

  /// Empty when no vault was given.
  const std::u16string& GetLocation() const { return Location; }
  /// Nothing when no credentials were given.
  const std::optional<AccessManagement::Logon>& GetCredentials() const { return Credentials; }
  /// The credentials, or an empty logon.
  AccessManagement::Logon GetLogon() const {
    return Credentials.value_or(AccessManagement::Logon{});
  }

  /// In the order given.
  const std::vector<Gtob::Gxt::ItemKey>& GetNodeKeys() const { return NodeKeys; }
  /// An empty key when none was given.
  Gtob::Gxt::ItemKey GetFirstNodeKey() const;

private:
  std::vector<Gtob::Gxt::ItemKey> NodeKeys;
  std::u16string Location;
  std::optional<AccessManagement::Logon> Credentials;
};

/// The text by which the node commands name an item: the base64 of its local id's UTF-8, a colon,
/// and the base64 of its type.
std::u16string NodeIdText(const Gtob::Gxt::ItemKey& key);

}  // namespace CommandLine
