#include "files/ssl/uri.h"

#include "tests/support/errors.h"

namespace Network {
namespace {

TEST(CertificateUri, IsCutIntoItsParts) {
  const std::pair<std::u16string_view, std::u16string_view> cases[] = {
      {u"certs/a#1.pem", u"file||certs/a#1.pem||"},
      {u"C:\\certs\\a.pem", u"file||C:\\certs\\a.pem||"},
      {u"file:///etc/a.pem", u"file||etc/a.pem||"},
      {u"file:////etc/a.pem#AB", u"file||/etc/a.pem||AB"},
      {u"Store://host:1/a%20b?q=1#f#g", u"Store|host:1|a%20b|q=1|f#g"},
      {u"store://host?q#f", u"store|host?q#f|||"},
  };
  for (const auto& [text, parts] : cases) {
    const Uri uri = ParseUri(text);
    EXPECT_EQ(uri.GetScheme() + u'|' + uri.GetAuthority() + u'|' + uri.GetPath() + u'|' +
                  uri.GetQuery() + u'|' + uri.GetFragment(),
              parts);
    EXPECT_EQ(uri.ToString(), text);
  }
  EXPECT_ERROR(0x30406, ParseUri(u"file:host/a.pem"));
}

TEST(CertificateUri, LosesItsFragment) {
  Uri uri = ParseUri(u"file:///a.pem#f#g");
  uri.RemoveFragment();
  uri.RemoveFragment();
  EXPECT_EQ(uri.ToString(), u"file:///a.pem");
  EXPECT_EQ(uri.GetFragment(), u"");
}

}  // namespace
}  // namespace Network
