#pragma once

#include <memory>
#include <string>

#include "base/common/guid.h"
#include "base/common/shown_value.h"
#include "framework/host_api/report_access.h"
#include "framework/host_api/request_target.h"
#include "requests/access/access_point.h"

namespace Dml {
class PostOffice;
}

namespace CommandLine {

class ItemProvider;

/// One service on one machine: the target that a command runs against. It connects when it first
/// has to, so the failure to connect comes out of whatever needed the connection.
class RemoteAccess {
public:
  virtual ~RemoteAccess() = default;

  /// A management server, which keeps the list of registered machines.
  virtual bool IsCentralizedTarget() const = 0;
  /// A management server or a storage node.
  virtual bool AcceptsCentralizedVaults() const = 0;

  virtual RequestTarget& GetRequestTarget() = 0;
  virtual ReportAccess& GetReportAccess() = 0;
  virtual ItemProvider& GetItemProvider() = 0;
  /// The connection itself, for proxies. Throws Common::Error.
  virtual std::shared_ptr<Binding::AccessPoint> GetAccessPoint() = 0;
  /// The views of the service's data model, the same that its items and activities come through,
  /// for a command that follows a view of its own. Throws Common::Error.
  virtual Dml::PostOffice& GetPostOffice() = 0;

  /// A GET of a path of the service's REST interface, on the target's own connection. Every status
  /// comes back; a failure to get one is thrown as Common::Error.
  virtual Binding::RestResponse SendRestRequest(const Binding::RestRequest& request) = 0;
  /// The same as a POST that uploads the file.
  virtual Binding::RestResponse SendRestFileRequest(const Binding::RestRequest& request,
                                                    const Binding::RestFilePart& file) = 0;
  /// The host as the user gave it, with its port if any: "localhost" for this machine's own
  /// services, else such as "esx1", "10.0.0.5:7435" or "[fe80::1]".
  virtual std::u16string GetAddress() const = 0;
  /// The same as every text shows it, which a message quotes: as the line shows the --host that
  /// gave it, or, for an address that a management server gave, with its password masked.
  virtual Common::ShownValue GetShownAddress() const = 0;
  /// What proves to a service that it acts for the user, in UTF-8. Empty: a connection carries
  /// only its logon or its ticket.
  virtual std::string GetAccessToken() const = 0;

  /// The same for all that is asked of this target in this run, and for no other.
  virtual Common::Guid GetBrowsingSessionId() const = 0;
  /// Who owns the plans and archives that are made through this target.
  virtual Common::Guid GetOwnerId() = 0;
};

}  // namespace CommandLine
