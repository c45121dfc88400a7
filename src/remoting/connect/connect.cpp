/*
 * Turns the throwing connect functions of `Ipc` into ones that report through an optional error.
 * `Try` makes an attempt and keeps either the access point or the error. The plain functions
 * return the pointer alone, which is null on failure, while the secure one wraps the whole attempt
 * in a decorator that forwards to the access point or throws the stored error. The numbered
 * functions differ in the service id that they pass on, and one also fills in a time limit.
 */
#include "remoting/connect/connect.h"

#include "remoting/client/ipc_client.h"
#include "requests/binding/request.h"

namespace Binding {
namespace {

using AccessPointPtr = std::unique_ptr<AccessPoint>;
using Common::Error;

constexpr std::uint32_t StorageNodeLimit = 5000;

/// An access point, or the reason why there is none.
struct Attempt {
  AccessPointPtr Connected;
  Error Failure;
};

// Only `Common::Error` becomes part of the attempt; an exception of another type passes through to
// the caller, and `error` is then not written.
template <typename Connect>
Attempt Try(Connect connect, Error* error) {
  Attempt attempt;
  try {
    attempt.Connected = connect();
  } catch (const Error& failure) {
    attempt.Failure = failure;
  }
  // Written on success too, when `Failure` is still empty, so that an error left from an earlier
  // attempt does not linger.
  if (error)
    *error = attempt.Failure;
  return attempt;
}

Attempt SecureConnectTo(const ConnectionParameters& parameters, AccessPoint::StatusHandler* handler,
                        Error* error) {
  return Try(
      [&] {
        return Ipc::IPCClient_SecureConnectTo(ServiceId::ManagedMachine, parameters, handler);
      },
      error);
}

// Lets a failed attempt be handed out like a connection, with the failure put off until the first
// use.
class AccessPointDecorator final : public AccessPoint {
public:
  AccessPointDecorator(StatusHandlerPtr companion, Attempt attempt)
    : Companion(std::move(companion)), Result(std::move(attempt)) {}

  std::unique_ptr<Job> CreateJob(RequestPtr request) override {
    return Inner().CreateJob(std::move(request));
  }
  std::uint32_t GetConnectionNumber() const override { return Inner().GetConnectionNumber(); }
  std::uint32_t GetServiceId() const override { return Inner().GetServiceId(); }
  ConnectionDescription GetConnectionDescription() const override {
    return Inner().GetConnectionDescription();
  }
  InterfaceVersion GetInterfaceVersion(std::uint32_t componentId) override {
    return Inner().GetInterfaceVersion(componentId);
  }
  RestResponse SendRest(std::string_view method, const RestRequest& request,
                        const RestFilePart* file) override {
    return Inner().SendRest(method, request, file);
  }
  std::unique_ptr<AccessPoint> ConnectAlongside() override { return Inner().ConnectAlongside(); }

private:
  // Each forwarded call goes through here, so the stored error is thrown before a null `Connected`
  // could be dereferenced.
  AccessPoint& Inner() const {
    Result.Failure.ThrowIfFailed();
    return *Result.Connected;
  }

  // Declared before `Result`, so that this share is given up only after the access point has been
  // destroyed.
  const StatusHandlerPtr Companion;
  const Attempt Result;
};

}  // namespace

AccessPointPtr ConnectToService(std::uint32_t serviceId, const ConnectionParameters& parameters,
                                const StatusHandlerPtr& handler, Error* error) {
  return Try([&] { return Ipc::Ipc_Client_ConnectTo(serviceId, parameters, handler.get()); }, error)
      .Connected;
}

AccessPointPtr ConnectToService33(const ConnectionParameters& parameters,
                                  const StatusHandlerPtr& handler, Error* error) {
  return ConnectToService(ServiceId::ManagementServer, parameters, handler, error);
}

AccessPointPtr ConnectToService34(const ConnectionParameters& parameters,
                                  const StatusHandlerPtr& handler, Error* error) {
  // The caller's parameters are const, so the limit is set in a copy. A `Limit` of 2000 stays
  // 2000, and 0 becomes 5000 milliseconds.
  ConnectionParameters limited = parameters;
  if (limited.Limit == 0)
    limited.Limit = StorageNodeLimit;
  return ConnectToService(ServiceId::StorageNode, limited, handler, error);
}

AccessPointPtr ConnectToService35(const ConnectionParameters& parameters,
                                  const StatusHandlerPtr& handler, Error* error) {
  return ConnectToService(ServiceId::ManagedMachine, parameters, handler, error);
}

AccessPointPtr ConnectSecurely(const ConnectionParameters& parameters,
                               const StatusHandlerPtr& companion, Error* error) {
  // The attempt is made while the arguments are evaluated: the call blocks, and `error` is set,
  // before the decorator exists.
  return std::make_unique<AccessPointDecorator>(
      companion, SecureConnectTo(parameters, companion.get(), error));
}

}  // namespace Binding
