#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "requests/access/job.h"
#include "requests/wire/rest.h"

namespace Network {
class CheckCertificateCallback;
}

namespace Binding {

class Request;

/// The services that a machine may run.
namespace ServiceId {
inline constexpr std::uint32_t ManagementServer = 33;
inline constexpr std::uint32_t StorageNode = 34;
inline constexpr std::uint32_t ManagedMachine = 35;
}  // namespace ServiceId

// The records of a REST exchange with a service.
using Ipc::MaxRestFileSize;
using Ipc::RestFilePart;
using Ipc::RestRequest;
using Ipc::RestResponse;

/// The methods of the REST exchanges.
namespace RestMethod {
inline constexpr std::string_view Get = "GET";
inline constexpr std::string_view Post = "POST";
}  // namespace RestMethod

struct ConnectionDescription {
  /// The service is this machine's own, reached through its Unix socket.
  bool IsLocal = false;
  /// The host as it was given.
  std::u16string Address;
};

/// The versions of a component's interface that a service speaks.
struct InterfaceVersion {
  std::uint32_t Current = 0;
  std::uint32_t Lowest = 0;
};

/// A connection to one service on one machine. Any number of threads may use it at once, and any
/// number of calls may be outstanding. It does not connect again: once lost, every call fails, and
/// no further connection is made alongside it.
class AccessPoint {
public:
  /// Has a say while a connection is made.
  class StatusHandler {
  public:
    virtual ~StatusHandler() = default;

    /// Who is to see the service's certificate before the logon is sent; null for nobody.
    virtual Network::CheckCertificateCallback* GetCertificateCheck() = 0;
  };

  virtual ~AccessPoint() = default;

  /// Makes the job of a request, and sends nothing yet. Throws Common::Error if the request is null
  /// or cannot be written.
  virtual std::unique_ptr<Job> CreateJob(std::unique_ptr<Request> request) = 0;

  /// Tells this connection from all others of the process.
  virtual std::uint32_t GetConnectionNumber() const = 0;
  virtual std::uint32_t GetServiceId() const = 0;
  virtual ConnectionDescription GetConnectionDescription() const = 0;

  /// Asks the service, and waits for its answer. Throws Common::Error.
  virtual InterfaceVersion GetInterfaceVersion(std::uint32_t componentId) = 0;

  /// Sends a request to a path of the service's REST interface on this connection, with a file if
  /// there is one, and waits for the answer. Every status comes back; a failure to get one is
  /// thrown as Common::Error.
  virtual RestResponse SendRest(std::string_view method, const RestRequest& request,
                                const RestFilePart* file) = 0;

  /// Makes a further connection to the same service, logged on as this one was, which must show
  /// the certificate that this one was shown. The two share nothing: a reply that waits unread on
  /// one holds up no call on the other. Throws Common::Error, also once this one is lost.
  virtual std::unique_ptr<AccessPoint> ConnectAlongside() = 0;
};

}  // namespace Binding
