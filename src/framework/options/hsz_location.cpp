#include "framework/options/hsz_location.h"

#include "files/uri/uri_utility.h"

namespace CommandLine {

Common::Uri MakeHszLocationUri() {
  return Common::Uri(Common::SecureZoneLocation);
}

bool IsHszLocation(std::u16string_view location) {
  const auto uri = location.empty() ? std::nullopt : Common::SplitUri(location);
  return uri && Common::IsHszKind(*uri);
}

}  // namespace CommandLine
