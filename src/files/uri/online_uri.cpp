/*
 * Builds and extends online storage URIs by taking the query apart into a map, letting a setter
 * change the map, and writing it back. MakeStorageUri starts from a fixed root without a query,
 * AddAccount from the caller's URI. The setters touch nothing but the map, so they can be used
 * without EditQuery.
 */
#include "files/uri/online_uri.h"

#include "base/common/number_text.h"

namespace OnlineUri {
namespace {

using Common::Uri;

constexpr char16_t OnlineRoot[] = u"hvfs:/online";
constexpr char16_t ProviderParameter[] = u"provider";
constexpr char16_t StorageParameter[] = u"storage";
constexpr char16_t AccountParameter[] = u"account";
constexpr char16_t VersionParameter[] = u"authProtoVersion";

template <typename Settings>
std::u16string EditQuery(std::u16string_view text, void (&edit)(Uri::QueryMap&, const Settings&),
                         const Settings& settings) {
  Uri uri(text);
  Uri::QueryMap query;
  Uri::ParseQuery(uri.GetQuery(), query);
  edit(query, settings);
  // Values are escaped here and the whole query once more in ToString, just as reading decodes
  // twice: the value "a&b" is "a%26b" in the query and "a%2526b" in the text.
  uri.SetQuery(Uri::FormatQuery(query));
  return uri.ToString();
}

}  // namespace

std::u16string MakeStorageUri(const ProviderSettings& provider) {
  return EditQuery(OnlineRoot, SetProviderParameters, provider);
}

std::u16string AddAccount(std::u16string_view uri, const AccountSettings& account) {
  return EditQuery(uri, SetAccountParameters, account);
}

void SetProviderParameters(Uri::QueryMap& query, const ProviderSettings& provider) {
  query.try_emplace(ProviderParameter, provider.ProviderName);
  if (provider.StorageName.empty())
    query.erase(StorageParameter);
  else
    query.try_emplace(StorageParameter, provider.StorageName);
}

void SetAccountParameters(Uri::QueryMap& query, const AccountSettings& account) {
  // An empty name leaves the account that is there, whereas version 0 removes the version.
  if (!account.AccountName.empty())
    query[AccountParameter] = account.AccountName;
  if (account.AuthProtoVersion == 0)
    query.erase(VersionParameter);
  else
    query.try_emplace(VersionParameter, Common::ToDecimalText(account.AuthProtoVersion));
}

}  // namespace OnlineUri
