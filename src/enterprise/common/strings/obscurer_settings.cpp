#include "enterprise/common/strings/obscurer_settings.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "core/common/configuration_folders.h"
#include "core/common/format.h"
#include "core/common/text_conversion.h"
#include "messages/serialization.h"

namespace Serialization {
namespace {

struct Setting {
  const char* Name;
  std::size_t Length;
};

constexpr Setting Key{"HALVANE_OBSCURER_KEY", ObscurerKeyLength};
constexpr Setting Marker{"HALVANE_OBSCURER_MARKER", ObscurerMarkerLength};
constexpr std::string_view DefaultMarker = "0B5C0DEDA7A";

std::string SettingsPath() {
  return Common::GetConfigurationFolder() + "/obscurer.conf";
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view blanks = " \t\r";
  const std::size_t first = text.find_first_not_of(blanks);
  if (first == std::string_view::npos)
    return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::optional<std::string> ReadFromFile(std::string_view name) {
  std::ifstream file(SettingsPath());
  for (std::string line; std::getline(file, line);) {
    const std::string_view text = line;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && Trim(text.substr(0, equals)) == name)
      return std::string(Trim(text.substr(equals + 1)));
  }
  return std::nullopt;
}

bool IsHexadecimal(std::string_view text) {
  return text.find_first_not_of("0123456789ABCDEFabcdef") == std::string_view::npos;
}

std::optional<std::string> Read(const Setting& setting) {
  const char* variable = std::getenv(setting.Name);
  std::optional<std::string> value = variable && *variable ? variable : ReadFromFile(setting.Name);
  if (value && (value->size() != setting.Length || !IsHexadecimal(*value))) {
    throw Common::Error(
        ObscurerSettingCode,
        Common::Format(Msg::ObscurerSettingMalformed, Common::Widen(setting.Name), setting.Length));
  }
  return value;
}

}  // namespace

std::string ReadObscurerKey() {
  if (std::optional<std::string> key = Read(Key))
    return *key;
  throw Common::Error(ObscurerSettingCode,
                      Common::Format(Msg::ObscurerKeyMissing, Common::Widen(Key.Name),
                                     Common::Utf8ToUtf16(SettingsPath())));
}

std::string ReadObscurerMarker() {
  return Read(Marker).value_or(std::string(DefaultMarker));
}

}  // namespace Serialization
