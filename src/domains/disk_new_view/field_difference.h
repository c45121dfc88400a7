#pragma once

#include <functional>
#include <string>

#include "data/por/unit.h"

// The fields in which two records differ, as units of the data layer: composites are compared
// property by property and lists of one length element by element, at any depth, and any other
// value whole. A field is named by its path ("SpaceVolume.Letter", "SubDisks.0.Start"), and its
// values as a refusal shows them, a secret (an obscured unit, or a property of a secret name) as
// stars. Traits are not compared: both records are of one type.

namespace DiskManagement {

/// Begins a text that stands in a comparison for a number which names no item, and which a
/// refusal shows as the words that follow it, unquoted; no text of a view begins so.
inline constexpr char16_t TellsNumber = u'\x01';

/// Takes the path of the field, and its value in the record sent and in the record answered.
using FieldEmit = std::function<void(std::string, std::u16string, std::u16string)>;

void CompareFields(const Por::Unit& sent, const Por::Unit& answered, const FieldEmit& emit);

}  // namespace DiskManagement
