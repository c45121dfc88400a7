#include "tests/support/command_line/stubbed_target.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "enterprise/common/ipc/binding/request.h"

namespace Testing {

StubbedTarget::~StubbedTarget() {
  EXPECT_EQ(Served, Expected.size()) << "Some of the expected calls never came.";
}

void StubbedTarget::Refuse() {
  throw std::logic_error("The target was asked for something that the test does not expect.");
}

Common::Error StubbedTarget::Execute(Request request, Handler&) {
  if (Served == Expected.size() ||
      Expected[Served].Descriptor->ComponentId != request->GetComponentId() ||
      Expected[Served].Descriptor->MethodId != request->GetMethodId())
    Refuse();
  return request->ReadReplyPacket(Expected[Served++].Serve(request->WriteRequestPacket()));
}

}  // namespace Testing
