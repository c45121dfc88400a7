// The reads with which a command finds out what its work needs, before it sends the work.
#pragma once

#include <utility>

#include "base/common/error.h"
#include "framework/utils/error_codes.h"
#include "requests/wire/errors.h"

namespace CommandLine {

/// Runs `reads`, in which the command only asks the service what its work needs (its views, its
/// items, a plan made on them), and sends none of the work. Where an interrupt ends one of their
/// calls, or keeps one from being sent, the command fails with Code::InterruptedBeforeWork and
/// `notBegun`, the text that says what has not been begun, in place of that call's failure, which
/// would have the interrupt's report say that the work may still be running. Any other failure
/// passes as it is.
template <class Reads>
decltype(auto) ReadBeforeWork(Common::MessageId notBegun, Reads&& reads,
                              Common::ErrorLocation where = Common::ErrorLocation::Here()) {
  try {
    return std::forward<Reads>(reads)();
  } catch (const Common::Error& failure) {
    if (failure.Find(Ipc::Code::Interrupted))
      throw Common::Error(Code::InterruptedBeforeWork, notBegun, where);
    throw;
  }
}

}  // namespace CommandLine
