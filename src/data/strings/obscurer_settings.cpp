#include "data/strings/obscurer_settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

#include "base/common/characters.h"
#include "base/common/configuration_folders.h"
#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "base/common/trim.h"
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
constexpr std::string_view Blanks = " \t\r";

std::string SettingsPath() {
  return Common::GetConfigurationFolder() + "/obscurer.conf";
}

std::optional<std::string> ReadFromFile(std::string_view name) {
  std::ifstream file(SettingsPath());
  for (std::string line; std::getline(file, line);) {
    const std::string_view text = line;
    const std::size_t equals = text.find('=');
    if (equals != std::string_view::npos && Common::Trim(text.substr(0, equals), Blanks) == name)
      return std::string(Common::Trim(text.substr(equals + 1), Blanks));
  }
  return std::nullopt;
}

std::optional<std::string> Read(const Setting& setting) {
  const char* variable = std::getenv(setting.Name);
  std::optional<std::string> value = variable && *variable ? variable : ReadFromFile(setting.Name);
  if (value &&
      (value->size() != setting.Length || !std::ranges::all_of(*value, Common::IsAsciiHexDigit))) {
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

void LoadObscurerSettings() {
  ReadObscurerKey();
  ReadObscurerMarker();
}

}  // namespace Serialization
