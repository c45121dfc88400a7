#include "data/por/text_properties.h"

#include "base/common/text_conversion.h"

namespace Por::Util {

void AddTextProperty(Unit& composite, std::u16string_view name, std::u16string_view value) {
  composite.AddProperty(Common::Utf16ToUtf8(name), value);
}

void AddTextProperties(Unit& composite, const std::map<std::u16string, std::u16string>& texts) {
  for (const auto& [name, value] : texts)
    AddTextProperty(composite, name, value);
}

}  // namespace Por::Util
