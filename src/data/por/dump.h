#pragma once

#include <iosfwd>
#include <string>

#include "data/por/unit.h"

// Trees as indented text, one line a unit, with traits in brackets before the children:
//
//    Root (Composite)
//      [Version (j) = 2]
//      Id (j) = 7

namespace Por {
namespace Util {

/// The dump of the unit's masked copy: it shows no secret, and is fit for traces and errors.
std::u16string DumpUnit(const Unit& unit);

}  // namespace Util

/// Writes the same dump as UTF-8.
std::ostream& operator<<(std::ostream& stream, const Unit& unit);

}  // namespace Por
