#include "migration/request_preparation.h"

#include <limits>

#include "messages/migration_restore.h"
#include "migration/restore_error_codes.h"
#include "requests/access/access_point.h"

namespace MigrationManagement {

using Common::Error;

namespace {

enum MeasureUnit : std::uint32_t { Sectors = 1, Bytes, Kilobytes, Megabytes, Gigabytes };

std::uint64_t Multiply(std::uint64_t value, std::uint64_t factor) {
  if (factor != 0 && value > std::numeric_limits<std::uint64_t>::max() / factor)
    throw Error(Code::InvalidSize);
  return value * factor;
}

}  // namespace

Error PrepareRequestJob(Binding::RequestPtr request, RemoteAccess& target,
                        std::unique_ptr<Binding::Job>& job) {
  try {
    job = target.GetAccessPoint()->CreateJob(std::move(request));
    return {};
  } catch (const Error& refusal) {
    job.reset();
    return Error(Code::RemoteRequestFailed, Msg::RemoteRequestFailed).SetNested(refusal);
  }
}

Error ExecuteRequest(Binding::RequestPtr request, RemoteAccess& target) {
  std::unique_ptr<Binding::Job> job;
  if (Error refusal = PrepareRequestJob(std::move(request), target, job))
    return refusal;
  CommandLine::JobExecutionHandlerBase silent;
  return target.GetRequestTarget().ExecuteJob(std::move(job), silent);
}

void RunRequest(Binding::RequestPtr request, RemoteAccess& target) {
  ExecuteRequest(std::move(request), target).ThrowIfFailed();
}

std::uint64_t SizeToBytes(const DiskSize& size, std::uint64_t sectorSize) {
  const std::uint64_t value = size.GetValue();
  switch (size.GetMeasureUnit()) {
    case Sectors:
      return Multiply(value, sectorSize);
    case Bytes:
      return value;
    case Kilobytes:
      return Multiply(value, std::uint64_t{1} << 10);
    case Megabytes:
      return Multiply(value, std::uint64_t{1} << 20);
    case Gigabytes:
      return Multiply(value, std::uint64_t{1} << 30);
    default:
      throw Error(Code::InvalidSize);
  }
}

}  // namespace MigrationManagement
