#include "framework/utils/request_options.h"

#include "base/common/text_conversion.h"
#include "domains/item_tree/items/provider_context.h"
#include "remoting/dml/access_token.h"

namespace CommandLine {

RequestOptions::RequestOptions(const RemoteAccess& target) {
  Gtob::Gxt::AddBrowsingSession(Options, target.GetBrowsingSessionId());
}

RequestOptions& RequestOptions::SetTreeProjection(std::string_view projection) {
  Options.AddProperty(Gtob::Gxt::ContextProperty::TreeProjection, Common::Utf8ToUtf16(projection));
  return *this;
}

RequestOptions& RequestOptions::SetAccessToken(const AccessManagement::Logon& token) {
  Dml::Client::SetAccessToken(Options, token);
  return *this;
}

}  // namespace CommandLine
