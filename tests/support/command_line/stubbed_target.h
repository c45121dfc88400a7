/*
 * Stands in for a remote machine by answering requests from a list of stubs. The public side hands
 * out the object itself as the request target, and requests then arrive at the private Execute,
 * the one way of running something that is answered. A few plain getters return fixed or empty
 * values, and the rest end in Refuse.
 */
#pragma once

#include <string>
#include <vector>

#include "framework/host_api/remote_access.h"
#include "tests/support/stubs/stub.h"

namespace Testing {

/// A managed machine in this process, for code that only makes calls. It expects them in the order
/// of its stubs; anything else, and a call that never comes, fails the test.
class StubbedTarget final : public CommandLine::RemoteAccess, private CommandLine::RequestTarget {
public:
  explicit StubbedTarget(std::vector<Stub> expected) : Expected(std::move(expected)) {}
  ~StubbedTarget() override;

  bool IsCentralizedTarget() const override { return false; }
  bool AcceptsCentralizedVaults() const override { return false; }
  // The base is private, so only members can make this conversion; callers reach Execute through
  // the reference they get here.
  RequestTarget& GetRequestTarget() override { return *this; }
  CommandLine::ReportAccess& GetReportAccess() override { Refuse(); }
  CommandLine::ItemProvider& GetItemProvider() override { Refuse(); }
  std::shared_ptr<Binding::AccessPoint> GetAccessPoint() override { Refuse(); }
  Dml::PostOffice& GetPostOffice() override { Refuse(); }
  Binding::RestResponse SendRestRequest(const Binding::RestRequest&) override { Refuse(); }
  Binding::RestResponse SendRestFileRequest(const Binding::RestRequest&,
                                            const Binding::RestFilePart&) override {
    Refuse();
  }
  std::u16string GetAddress() const override { return u"localhost"; }
  Common::ShownValue GetShownAddress() const override { return Common::ShownValue(u"localhost"); }
  std::string GetAccessToken() const override { return {}; }
  Common::Guid GetBrowsingSessionId() const override { return {}; }
  Common::Guid GetOwnerId() override { return {}; }

private:
  using Handler = CommandLine::JobExecutionHandler;
  using Request = std::unique_ptr<Binding::Request>;

  // It always throws, and noreturn tells the compiler so, which lets overrides that return
  // references or values consist of this call alone.
  [[noreturn]] static void Refuse();

  Common::Error Execute(Request request, Handler&) override;
  Common::Error ExecuteJob(std::unique_ptr<Binding::Job>, Handler&) override { Refuse(); }
  Common::Error ExecuteCommandMessage(const Tol::CommandMessage&, Handler&) override { Refuse(); }
  Common::Error ExecutePreparatoryMessage(const Tol::CommandMessage&, Handler&) override {
    Refuse();
  }
  Common::Error RunTask(const Common::Guid&, Request, Handler&) override { Refuse(); }
  Common::Error RunPreparatoryTask(const Common::Guid&, Request, Handler&) override { Refuse(); }
  Common::Error WaitForObject(const Common::Guid&, Handler&) override { Refuse(); }

  const std::vector<Stub> Expected;
  // Index of the next stub, and so the number already used. It stays within Expected.size(),
  // because Execute refuses before it would read past the end.
  std::size_t Served = 0;
};

}  // namespace Testing
