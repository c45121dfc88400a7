/*
 * Reads a host as typed, and the settings in the environment, into the endpoint or socket path to
 * connect to.
 */
#include "remoting/connection/endpoint.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <optional>

#include "base/common/characters.h"
#include "base/common/host_parts.h"
#include "base/common/text_conversion.h"
#include "base/text_format/message_format.h"
#include "messages/ipc.h"
#include "requests/wire/errors.h"

namespace Ipc {
namespace {

constexpr std::string_view UsualPort = "7435";
constexpr std::string_view UsualSocketPath = "/run/halvane/service.sock";

// A variable set to nothing counts as unset. The view may point into the environment, so callers
// use or copy it at once.
std::string_view GetSetting(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

bool IsName(std::string_view name) {
  constexpr std::string_view Forbidden = "/\\[]";
  return !name.empty() && std::ranges::none_of(name, [&](unsigned char c) {
    // As c is unsigned, UTF-8 bytes above 0x7F pass instead of comparing as negative.
    return c <= ' ' || Forbidden.find(static_cast<char>(c)) != Forbidden.npos;
  });
}

/// 0 for anything that is not a port.
std::uint16_t ParsePort(std::string_view text) {
  // Starts at 0 because from_chars leaves it alone on failure: "70000" is read to its end but
  // overflows, giving 0, while "80x" stops at the x.
  std::uint16_t port = 0;
  const char* last = text.data() + text.size();
  return std::from_chars(text.data(), last, port).ptr == last ? port : 0;
}

}  // namespace

Endpoint Endpoint::Parse(std::string_view host, std::u16string_view shown) {
  const auto parts = Common::SplitHost(host);
  // HALVANE_PORT goes through the same check, so a bad value there fails as an invalid host.
  const std::uint16_t port = ParsePort(parts.Port.value_or(GetSetting("HALVANE_PORT", UsualPort)));
  if (!IsName(parts.Name) || port == 0)
    throw Error(Code::InvalidHost,
                TextFormat::FormatMessage(Msg::IpcInvalidHost,
                                          shown.empty() ? ShownHost(host) : std::u16string(shown)));
  return {.Name = Common::ToAsciiLowerText(parts.Name), .Port = port};
}

bool IsLocalHost(std::string_view host) {
  return Common::ToAsciiLowerText(host) == "localhost";
}

std::string GetLocalSocketPath() {
  return std::string(GetSetting("HALVANE_SOCKET", UsualSocketPath));
}

}  // namespace Ipc
