#pragma once

#include <string>

#include "tools/sample_service/sample_vaults.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// A machine with a few folders, two vaults and a week of backups, which is served for as long as
/// it lives. What commands add to it is kept in memory only.
class Machine {
public:
  explicit Machine(const std::string& socketPath);
  ~Machine() { Service.Stop(); }

private:
  void AddHistory();
  void ServeFiles();
  void ServeWork();
  Fake::Activity BackUp(const Por::Unit& request);

  Fake::FakeService Service;
  Fake::DataModel Model{Service};
  Fake::ItemTree Tree{Model};
  Vaults Storage{Service, Tree};
  /// Last, because its threads use the others.
  Work Jobs{Service, Model};
};

}  // namespace Sample
