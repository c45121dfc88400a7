/*
 * Runs a request through a job that lives only for the call, and turns a Common::Error thrown on
 * the way, as by CreateJob for a null request, into the returned outcome.
 */
#include "requests/access/run_request.h"

#include "requests/binding/request.h"

namespace Binding {

Common::Error Detail::RunRequestScript(AccessPoint& accessPoint, RequestPtr request) {
  try {
    return accessPoint.CreateJob(std::move(request))->Run();
  } catch (const Common::Error& refusal) {
    return refusal;
  }
}

std::unique_ptr<Job> Detail::SetJobTimeout(std::unique_ptr<Job> job, std::uint32_t timeout) {
  // Must come before Run; a timeout of 1500 gives the call a second and a half.
  job->SetTimeLimit(std::chrono::milliseconds(timeout));
  return job;
}

Common::Error ExecuteWithTimeout(AccessPoint& accessPoint, RequestPtr request,
                                 std::uint32_t timeout) {
  try {
    return Detail::SetJobTimeout(accessPoint.CreateJob(std::move(request)), timeout)->Run();
  } catch (const Common::Error& refusal) {
    return refusal;
  }
}

}  // namespace Binding
