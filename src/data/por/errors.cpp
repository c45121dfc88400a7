#include "data/por/errors.h"

#include "base/common/format.h"
#include "base/common/stack_walk.h"
#include "base/common/trace.h"
#include "data/por/unit.h"
#include "messages/por.h"

namespace Por {
namespace {

constexpr unsigned MaxLoggedFrames = 32;
constexpr auto StackLevel = Common::TraceLevel::Information;
constexpr std::u16string_view TypeMismatchOrigin = u"Por::Util::Detail::MakeTypeMismatchError";
constexpr std::u16string_view PropertyMismatchOrigin =
    u"Por::Util::Detail::MakePropertyTypeMismatchError";

void LogStack(std::u16string_view origin) {
  if (!Common::IsTraced(StackLevel))
    return;
  Common::Trace(StackLevel, Common::Format(u"Stack logging from '{0}'", origin));
  Common::WalkStack(MaxLoggedFrames, [](unsigned frame, std::string_view text) {
    Common::Trace(StackLevel, Common::Format(u"Stack frame {0}: '{1}'", frame, text));
    return true;
  });
}

}  // namespace

Common::Error MakeTypeMismatchError() {
  LogStack(TypeMismatchOrigin);
  return Common::Error(Code::TypeMismatch, Msg::PorStructureMismatch);
}

Common::Error MakeTypeMismatchError(ValueKind expected, ValueKind actual) {
  LogStack(TypeMismatchOrigin);
  return Common::Error(Code::TypeMismatch,
                       Format(Msg::PorTypeMismatch, GetKindName(expected), GetKindName(actual)));
}

Common::Error MakePropertyTypeMismatchError(Name property, ValueKind expected, ValueKind actual) {
  LogStack(PropertyMismatchOrigin);
  return Common::Error(Code::TypeMismatch, Format(Msg::PorPropertyTypeMismatch, property,
                                                  GetKindName(expected), GetKindName(actual)));
}

Common::Error MakeElementNotFoundError(Name name) {
  return ModuleError(Code::ElementNotFound, Format(Msg::PorElementNotFound, name));
}

Common::Error MakeMissingPropertyAccessError(std::string_view path) {
  return Common::Error(Code::Internal, Format(Msg::PorMissingPropertyAccess, path));
}

void Detail::ThrowTypeMismatch(ValueKind expected, ValueKind actual) {
  throw MakeTypeMismatchError(expected, actual);
}

}  // namespace Por
