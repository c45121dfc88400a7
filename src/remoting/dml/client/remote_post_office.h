#pragma once

#include <memory>

#include "remoting/dml/post_office.h"
#include "requests/access/access_point.h"

namespace Dml::Client {

/// The post office of the service behind the access point. It asks the service for its version,
/// and throws Common::Error when that fails or the access point is null.
///
/// With a service of version 1, each read of a dynamic view is a call. With any other, the dynamic
/// views of an office are channels of one subscription, which ends with the office.
///
/// A static view that is read while the reply of another is still being read, as by a reader that
/// looks something up for each item, goes over a further connection to the service, made on first
/// need alongside the access point's (see StreamingLanes).
std::unique_ptr<PostOffice> CreateRemotePostOffice(
    const std::shared_ptr<Binding::AccessPoint>& accessPoint);

}  // namespace Dml::Client
