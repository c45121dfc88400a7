#include "framework/options/hsz_location.h"

#include "files/uri/uri_utility.h"

namespace CommandLine {

Common::Uri MakeHszLocationUri() {
  return Common::Uri(Common::SecureZoneLocation);
}

}  // namespace CommandLine
