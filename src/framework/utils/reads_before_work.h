// The reads with which a command finds out what its work needs, before it sends the work.
#pragma once

#include <type_traits>
#include <utility>

#include "base/common/error.h"
#include "framework/utils/error_codes.h"
#include "requests/wire/deadline.h"
#include "requests/wire/errors.h"

namespace CommandLine {

/// Runs `reads`, in which the command only asks the service what its work needs (its views, its
/// items, a plan made on them), and sends none of the work. Where an interrupt ends one of their
/// calls, or keeps one from being sent, the command fails with Code::InterruptedBeforeWork and
/// `notBegun`, the text that says what has not been begun, in place of that call's failure, which
/// would have the interrupt's report say that the work may still be running. So it does where
/// the interrupt came between their calls, or after the last, which would otherwise refuse the
/// first call of the work and be told alike. Any other failure passes as it is.
template <class Reads>
std::invoke_result_t<Reads&&> ReadBeforeWork(
    Common::MessageId notBegun, Reads&& reads,
    Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  using Result = std::invoke_result_t<Reads&&>;
  const auto refuseIfInterrupted = [&] {
    if (Ipc::IsInterrupted())
      throw Common::Error(Code::InterruptedBeforeWork, notBegun, where);
  };
  try {
    if constexpr (std::is_void_v<Result>) {
      std::forward<Reads>(reads)();
      refuseIfInterrupted();
    } else {
      Result result = std::forward<Reads>(reads)();
      refuseIfInterrupted();
      return result;
    }
  } catch (const Common::Error& failure) {
    if (failure.Find(Ipc::Code::Interrupted))
      throw Common::Error(Code::InterruptedBeforeWork, notBegun, where);
    throw;
  }
}

}  // namespace CommandLine
