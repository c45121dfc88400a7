#pragma once

#include <optional>

#include "framework/host_api/remote_access.h"
#include "host/items/service_item_provider.h"
#include "host/remote/service_request_target.h"

namespace Host {

/// The target of a command. It needs `environment`, `console` and the line of the command's run
/// for as long as it lives.
class ServiceAccess final : public CommandLine::RemoteAccess, CommandLine::ReportAccess {
public:
  ServiceAccess(ServiceConnection service, const CommandLine::EnvironmentOptions& environment,
                Console& console, const Common::ShownLine& line)
    : Service(std::move(service)), Requests(Service, environment, console, line) {}
  ServiceAccess(ServiceConnection, const CommandLine::EnvironmentOptions&, Console&,
                const Common::ShownLine&&) = delete;

  bool IsCentralizedTarget() const override;
  bool AcceptsCentralizedVaults() const override;

  CommandLine::RequestTarget& GetRequestTarget() override { return Requests; }
  CommandLine::ReportAccess& GetReportAccess() override { return *this; }
  CommandLine::ItemProvider& GetItemProvider() override { return Items; }
  std::shared_ptr<Binding::AccessPoint> GetAccessPoint() override {
    return Service.GetAccessPoint();
  }
  Dml::PostOffice& GetPostOffice() override { return Service.GetPostOffice(); }

  Binding::RestResponse SendRestRequest(const Binding::RestRequest& request) override {
    return Service.GetAccessPoint()->SendRest(Binding::RestMethod::Get, request, nullptr);
  }
  Binding::RestResponse SendRestFileRequest(const Binding::RestRequest& request,
                                            const Binding::RestFilePart& file) override {
    return Service.GetAccessPoint()->SendRest(Binding::RestMethod::Post, request, &file);
  }
  std::u16string GetAddress() const override { return Service.GetAddress(); }
  Common::ShownValue GetShownAddress() const override { return Service.GetShownAddress(); }
  std::string GetAccessToken() const override { return {}; }

  Common::Guid GetBrowsingSessionId() const override { return BrowsingSessionId; }
  Common::Guid GetOwnerId() override;

private:
  Common::Error ReadReport(const Dml::ViewSpec& view, const RowReader& reader,
                           Common::ErrorLocation caller) override;

  ServiceConnection Service;
  ServiceRequestTarget Requests;
  const Common::Guid BrowsingSessionId = Common::CreateGuid();
  ServiceItemProvider Items{BrowsingSessionId,
                            [this]() -> Dml::PostOffice& { return Service.GetPostOffice(); }};
  std::optional<Common::Guid> OwnerId;
};

}  // namespace Host
