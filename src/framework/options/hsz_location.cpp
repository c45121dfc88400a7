#include "framework/options/hsz_location.h"

#include "files/uri/uri_utility.h"

namespace CommandLine {

Common::Uri MakeHszLocationUri() {
  return Common::Uri(u"velt:/hsz");
}

bool IsHszLocation(std::u16string_view location) {
  const auto uri = location.empty() ? std::nullopt : Common::SplitUri(location);
  return uri && uri->Scheme == u"velt" && (uri->Path == u"/hsz" || uri->Path == u"hsz");
}

}  // namespace CommandLine
