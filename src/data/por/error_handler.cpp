#include "data/por/error_handler.h"

#include "base/common/format.h"
#include "data/por/errors.h"
#include "messages/por.h"

namespace Por {
namespace {

class ThrowingErrorHandler final : public ErrorHandler {
public:
  void PropertyNotFound(Name name) override {
    throw Common::Error(Code::PropertyNotFound, Format(Msg::PorPropertyNotFound, name));
  }

  void PropertyTypeMismatch(Name name, ValueKind expected, ValueKind actual) override {
    throw MakePropertyTypeMismatchError(name, expected, actual);
  }

  void PropertyProcessingError(Name name, const Common::Error& cause) override {
    throw Common::Error(Code::Internal, Format(Msg::PorPropertyProcessingError, name))
        .SetNested(cause);
  }
};

}  // namespace

ErrorHandler& GetDefaultErrorHandler() {
  static ThrowingErrorHandler handler;
  return handler;
}

}  // namespace Por
