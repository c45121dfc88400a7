#pragma once

#include <map>
#include <string>
#include <string_view>

#include "data/por/unit.h"

namespace Por::Util {

/// Adds a text property to a composite. The name ends at its first NUL; the value is kept whole.
void AddTextProperty(Unit& composite, std::u16string_view name, std::u16string_view value);

/// The same for each entry. With no entries, the unit may be of any kind.
void AddTextProperties(Unit& composite, const std::map<std::u16string, std::u16string>& texts);

}  // namespace Por::Util
