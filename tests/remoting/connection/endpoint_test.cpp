/*
 * Checks how a text becomes a host name and a port, and which texts are refused. HALVANE_PORT is
 * unset at first and set at the end, because a text without a port of its own takes it from there.
 */
#include "remoting/connection/endpoint.h"

#include <gmock/gmock.h>

#include "requests/wire/errors.h"
#include "tests/support/errors.h"
#include "tests/support/scoped_variable.h"

namespace Ipc {
namespace {

using namespace std::literals;

TEST(Endpoints, AreNamesOrAddressesWithAnOptionalPort) {
  const Testing::ScopedVariable noPort("HALVANE_PORT", std::nullopt);
  const std::pair<const char*, Endpoint> cases[] = {
      {"Vault.Example", {"vault.example", 7435}},
      {"10.0.0.1:65535", {"10.0.0.1", 65535}},
      {"fe80::1", {"fe80::1", 7435}},
      {"[::1]", {"::1", 7435}},
      {"[::1]:9", {"::1", 9}},
      {"ĥost", {"ĥost", 7435}},
  };
  for (const auto& [host, endpoint] : cases)
    EXPECT_EQ(Endpoint::Parse(host), endpoint) << host;

  // The literals carry their length, so the one with an embedded null is parsed whole; as a C
  // string it would end at "a", which is valid.
  for (const auto host : {""sv, ":9"sv, "a:"sv, "a:0"sv, "a:65537"sv, "a:-1"sv, "a:9x"sv, "[::1"sv,
                          "../a"sv, "a b"sv, "a\0b"sv})
    EXPECT_ERROR(Code::InvalidHost, Endpoint::Parse(host));

  const Testing::ScopedVariable port("HALVANE_PORT", "81");
  EXPECT_EQ(Endpoint::Parse("a").Port, 81);
  EXPECT_EQ(Endpoint::Parse("a:82").Port, 82);
}

}  // namespace
}  // namespace Ipc
