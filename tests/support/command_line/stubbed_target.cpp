/*
 * Serves each request from the next stub in line, matched by component and method id, and checks
 * at the end that all stubs were used.
 */
#include "tests/support/command_line/stubbed_target.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "requests/binding/error_codes.h"
#include "requests/binding/request.h"

namespace Testing {

StubbedTarget::~StubbedTarget() {
  EXPECT_EQ(Served, Expected.size()) << "Some of the expected calls never came.";
}

void StubbedTarget::Refuse() {
  throw std::logic_error("The target was asked for something that the test does not expect.");
}

Common::Error StubbedTarget::Execute(Request request, Handler&) {
  Common::Error outcome;
  // A request of two keys may be sent again, as a service's transport does (see Request).
  do {
    if (Served == Expected.size() ||
        Expected[Served].Descriptor->ComponentId != request->GetComponentId() ||
        Expected[Served].Descriptor->MethodId != request->GetMethodId())
      Refuse();
    // Served moves on with every round, so a request that is sent again needs a second stub with
    // the same ids right behind the first.
    outcome = request->ReadReplyPacket(Expected[Served++].Serve(request->WriteRequestPacket()));
  } while (outcome.GetCode() == Binding::Code::AskBackByFirstKey);
  return outcome;
}

}  // namespace Testing
