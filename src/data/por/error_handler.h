#pragma once

#include "base/common/error.h"
#include "data/por/name.h"
#include "data/por/value_kind.h"

// Whom a record tells about a field that it cannot read.

namespace Por {

/// Each operation either throws, or returns to let the getter go on with an empty value.
class ErrorHandler {
public:
  virtual ~ErrorHandler() = default;

  virtual void PropertyNotFound(Name name) = 0;
  virtual void PropertyTypeMismatch(Name name, ValueKind expected, ValueKind actual) = 0;
  virtual void PropertyProcessingError(Name name, const Common::Error& cause) = 0;
};

/// The handler of records that were given none. It always throws.
ErrorHandler& GetDefaultErrorHandler();

}  // namespace Por
