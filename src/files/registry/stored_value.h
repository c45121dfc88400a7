#pragma once

#include <string>

#include "files/registry/reg_value_data.h"

namespace Common::Registry {

/// A value as a key file holds it. By default, one that was never set.
struct StoredValue {
  /// The name of the alternative of RegValueData.
  std::u16string Type = u"TString";
  /// Between quotation marks, which a hand-written file may leave out: a string, lines, a decimal
  /// number, base64, or eight hexadecimal digits, ";" and base64.
  std::u16string Text = {};

  bool operator==(const StoredValue&) const = default;
};

StoredValue Serialize(const RegValueData& data);

/// Throws Code::InvalidValueType, or Code::CannotReadValue for a text that does not fit its type.
RegValueData Deserialize(const StoredValue& stored);

}  // namespace Common::Registry
