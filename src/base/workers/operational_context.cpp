/*
 * Keeps each thread's contexts as a stack linked through Outer: construction pushes, destruction
 * pops, so they must end in reverse order of creation.
 */
#include "base/workers/operational_context.h"

#include <utility>

namespace Workers {
namespace {

thread_local const OperationalContext* Innermost = nullptr;

}  // namespace

OperationalContext::OperationalContext(std::u16string name)
  : Name(std::move(name)), Outer(std::exchange(Innermost, this)) {}

OperationalContext::~OperationalContext() {
  Innermost = Outer;
}

const OperationalContext* GetOperationalContext() {
  return Innermost;
}

}  // namespace Workers
