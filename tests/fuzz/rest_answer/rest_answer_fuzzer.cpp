// The input is the answer to a Rest frame: a status and a body, which export plan re-indents as
// the JSON of a managed machine's plan.

#include "requests/plan_exchange/plan_exchange.h"
#include "requests/wire/rest.h"
#include "tests/fuzz/support/target.h"

using Fuzz::Require;
using Fuzz::UnlessRefused;

void Fuzz::TestOneInput(std::string_view input) {
  const auto answer = UnlessRefused([&] { return Ipc::DecodeRestResponse(Fuzz::AsBytes(input)); });
  if (!answer)
    return;
  Require(Ipc::AsText(Ipc::EncodeRestResponse(*answer)) == input, "an answer reads back");

  const std::string_view body = Ipc::AsText(answer->Body);
  const auto plan = UnlessRefused([&] { return CommandLine::LayOutPlan(body).Text; });
  // Read a piece at a time, a plan is laid out alike, or refused alike.
  Require(UnlessRefused([&] { return CommandLine::LayOutPlan(body, 1).Text; }) == plan,
          "a plan is laid out alike in pieces");
  if (!plan)
    return;
  Require(plan->ends_with('\n'), "a plan ends with a line break");
  Require(plan->find('\0') == std::string::npos, "a plan holds no NUL");
  Require(UnlessRefused([&] { return CommandLine::LayOutPlan(*plan).Text; }).has_value(),
          "a re-indented plan is JSON");
}
