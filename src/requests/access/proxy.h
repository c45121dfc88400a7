#pragma once

#include <memory>
#include <utility>

#include "requests/access/run_request.h"
#include "requests/binding/request.h"

namespace Binding {

/// The base of the generated proxies. Each of their methods makes one call, waits for its end, and
/// returns the outcome instead of throwing it.
class Proxy {
public:
  explicit Proxy(std::shared_ptr<AccessPoint> accessPoint) : Connection(std::move(accessPoint)) {}

  /// Runs a request made elsewhere (by the model of a view, which gives the request its view).
  Common::Error Send(RequestPtr request) const {
    return Run([&] { return std::move(request); });
  }

protected:
  template <typename Builder>
  Common::Error Run(Builder buildRequest) const try {
    return Detail::RunRequestScript(*Connection, buildRequest());
  } catch (const Common::Error& error) {
    return error;
  }

private:
  std::shared_ptr<AccessPoint> Connection;
};

}  // namespace Binding
