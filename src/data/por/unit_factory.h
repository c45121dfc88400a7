#pragma once

#include "data/por/unit.h"

// Makes units whose kind is known only at run time. Any other unit is simply constructed.

namespace Por {

class UnitFactory {
public:
  /// A unit of the kind that holds zero, false or nothing, and has no traits.
  Unit Create(ValueKind kind) const;
};

/// The process-wide factory. It has no state, and any thread may use it.
const UnitFactory& GetPorViewUnitFactory();

}  // namespace Por
