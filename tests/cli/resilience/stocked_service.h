#pragma once

#include <string>

#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/items/item_tree.h"

namespace Testing {

inline const std::string BackUp =
    "backup file --include=/etc --loc=/vault --arc=docs --use_registry_defaults ";
inline const std::string Recover = "recover file --loc=/vault --arc=docs --file=/etc ";

/// A fresh service on which those two commands and the listings have something to find.
class StockedService {
public:
  /// It listens in `folder`, beside the service of the test's fixture.
  explicit StockedService(const TemporaryFolder& folder);
  ~StockedService() { Service.Stop(); }

  /// `launch`, changed so that "localhost" is this service.
  Launch Reach(Launch launch = {}) const;

  /// Makes the backups and recoveries fail, but not the steps that prepare them.
  void FailWork(Common::Error result);
  /// How many backups and recoveries it was asked to start.
  std::size_t CountWork();

  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::Activities Work{Service, Model};
  Fake::ItemTree Tree{Model};

private:
  const std::string Socket;
};

}  // namespace Testing
