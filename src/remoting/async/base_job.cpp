/*
 * Numbers jobs by incrementing one atomic counter before reading it, so jobs constructed at once
 * on several threads get different numbers.
 */
#include "remoting/async/base_job.h"

#include <atomic>

#include "messages/async.h"

namespace Async {
namespace {

constinit std::atomic<std::uint64_t> LastJobId = 0;

}  // namespace

BaseJob::BaseJob() : Id(++LastJobId) {}

WorkDescription BaseJob::Describe() const {
  return DescribeWork(Messages::GetText(Msg::AsyncUnidentifiedJob));
}

}  // namespace Async
