// Locations in online storage: "hvfs:/online" URIs whose query holds the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "files/uri/uri.h"

namespace OnlineUri {

struct ProviderSettings {
  std::u16string ProviderName;  ///< Must not be empty.
  std::u16string StorageName = {};
};

struct AccountSettings {
  std::u16string AccountName = {};
  std::int32_t AuthProtoVersion = 0;  ///< 0 is none.
};

std::u16string MakeStorageUri(const ProviderSettings& provider);

/// Throws as Common::Uri does.
std::u16string AddAccount(std::u16string_view uri, const AccountSettings& account);

/// A provider or storage that is already there stays; an empty storage name removes the storage.
void SetProviderParameters(Common::Uri::QueryMap& query, const ProviderSettings& provider);

/// A name replaces the account. A version that is already there stays; version 0 removes it.
void SetAccountParameters(Common::Uri::QueryMap& query, const AccountSettings& account);

}  // namespace OnlineUri
