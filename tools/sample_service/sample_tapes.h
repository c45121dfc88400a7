#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/support/fake_service/views/data_model.h"
#include "tools/sample_service/sample_commands.h"
#include "tools/sample_service/sample_work.h"

namespace Sample {

/// One small library: two drives, six slots, and five tapes in two pools beside the pools that
/// the library keeps itself. Tapes are labelled, moved, ejected and forgotten, pools created,
/// edited and deleted, and the rows show each change. Safe on any thread; `jobs` is only used once
/// the service serves.
class TapeLibrary {
public:
  TapeLibrary(Fake::DataModel model, MessageHandlers& commands, Work& jobs);

private:
  struct Tape {
    std::u16string Id;
    std::u16string Label;
    std::u16string Barcode;
    std::u16string Description;
    std::u16string Pool;
    /// Empty for a tape that is out of the library.
    std::u16string Slot;
    std::u16string PreviousSlot;
    std::uint32_t State = 0;
    std::uint32_t Rewrites = 0;
    Fake::DataModel::RowId Row = 0;
  };
  struct Slot {
    std::u16string Id;
    std::u16string Name;
    std::uint32_t Type = 0;
    std::u16string Tape;
    Fake::DataModel::RowId Row = 0;
  };
  struct Pool {
    std::u16string Id;
    std::u16string Name;
    bool Replenishable = false;
    std::uint32_t Rewrites = 0;
    std::u16string RewrittenTo;
    std::uint32_t Backups = 0;
    std::u16string BackedUpTo;
    std::u16string FullTo;
    bool IsOwn = false;
    Fake::DataModel::RowId Row = 0;
  };

  void AddDevices();
  void AddTape(Tape tape);
  void AddSlot(Slot slot);
  void AddPool(Pool pool);
  void Show(const Tape& tape);
  void Show(const Slot& slot);
  void Show(const Pool& pool);
  void Serve(MessageHandlers& commands);

  Tape& FindTape(const std::u16string& id);
  Slot& FindSlot(const std::u16string& id);
  Pool& FindPool(const std::u16string& id);
  void RequireNewPoolName(const std::u16string& name, const std::u16string& exceptId = {});

  Fake::DataModel Model;
  Work& Jobs;
  std::mutex Mutex;
  std::map<std::u16string, Tape> Tapes;
  std::map<std::u16string, Slot> Slots;
  std::map<std::u16string, Pool> Pools;
  std::uint32_t CreatedPools = 0;
};

}  // namespace Sample
