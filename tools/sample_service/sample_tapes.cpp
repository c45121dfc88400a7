/*
 * Simulates a tape library with drives, slots, tapes and pools, kept in maps and mirrored as rows
 * of the data model. The constructor adds the starting inventory and then has Serve register one
 * handler per command. A handler reads its plan from the argument, locks Mutex, checks the ids
 * through the Find methods, edits the entries and calls Show for each one it changed. A tape and
 * its slot refer to each other by id, so both sides have to change together. The handlers answer
 * through Jobs, with a started job or an acknowledgement.
 */
#include "tools/sample_service/sample_tapes.h"

#include <cstdio>

#include "data/schema/unit_conversion.h"
#include "types/removable_storage.h"

namespace Sample {
namespace {

namespace Plans = RemovableStorageManagement;
namespace Rows = RemovableStorageManagement::Plain;
using namespace RemovableStorageManagement::Plain;
using Por::Serialization::DeserializeFromUnit;
using Text = std::u16string;

constexpr Common::Guid LabelCommand = Common::MakeGuid("15D49541-DB01-463A-A89C-898ECF3D0DA6");
constexpr Common::Guid DescribeCommand = Common::MakeGuid("A01FE9A0-E98C-4dd9-8EEC-AB24E43EB326");
constexpr Common::Guid MoveCommand = Common::MakeGuid("77CC05DC-0E96-429e-BFAD-1C886194E914");
constexpr Common::Guid EjectCommand = Common::MakeGuid("72147F06-39E1-4b5d-902B-16F91427341D");
constexpr Common::Guid ForgetCommand = Common::MakeGuid("46A84199-2160-4A4D-810D-EED1787A8D1F");
constexpr Common::Guid FastInventory = Common::MakeGuid("8728FF85-F08C-455b-B16F-B21087A40695");
constexpr Common::Guid FullInventory = Common::MakeGuid("DA555242-3FEE-4630-B372-04B0022F2973");
constexpr Common::Guid RescanCommand = Common::MakeGuid("4C261B40-C750-4364-87A8-98B5E7C4FDCE");
constexpr Common::Guid DetectCommand = Common::MakeGuid("84063491-26DD-4f56-8377-D6DF6CE7C38B");
constexpr Common::Guid CreatePool = Common::MakeGuid("88587913-0B5B-4e84-AB6D-B0F6A96F5822");
constexpr Common::Guid MoveToPool = Common::MakeGuid("0AE17B52-62C0-4847-8B8C-87594DB2D672");
constexpr Common::Guid RemovePool = Common::MakeGuid("C3996963-FC90-4d51-9BD3-6A1B37245171");
constexpr Common::Guid SetPoolSettings = Common::MakeGuid("85738CA3-A603-45df-ADA7-1CD8E5A8FD26");
constexpr Common::Guid RenamePool = Common::MakeGuid("ADBBF8CD-F108-469b-BC5C-6EF2E81C380B");

constexpr Common::ErrorCode NotFoundCode = 0x40011;
constexpr Common::ErrorCode RefusedCode = 0x40013;

constexpr const char16_t* LibraryId = u"5A0D1B00-0000-4000-8000-000000000001";
constexpr const char16_t* DailyPool = u"5A0D1B00-0000-4000-8000-0000000000D1";
constexpr const char16_t* WeeklyPool = u"5A0D1B00-0000-4000-8000-0000000000E1";
// The pools that the library keeps itself, into which an inventory sorts the tapes it finds.
constexpr const char16_t* FreePool = u"CFEBFC64-8D4A-4484-951B-AE52B855EF31";
constexpr const char16_t* ImportedPool = u"CD467CD9-D752-4099-9DB2-5BD64F386181";
constexpr const char16_t* UnrecognizedPool = u"36F5060F-7F92-4844-926B-B6A9D00E5355";

constexpr std::uint32_t StorageSlot = 0;
constexpr std::uint32_t MailSlot = 2;
constexpr std::uint32_t InUse = 1;
constexpr std::uint64_t TapeCapacity = 3'000'000;
constexpr std::uint64_t UsedSpace = 1'200'000;

// Completes a GUID text with two characters: IdOf(u'B', 3) ends in "0000000000B3". The number has
// to be a single digit, and the kind a hexadecimal one for the result to remain a GUID. The drives
// use A, the slots B and the tapes C.
Text IdOf(char16_t kind, int number) {
  Text id = u"5A0D1B00-0000-4000-8000-0000000000";
  id += kind;
  id += static_cast<char16_t>(u'0' + number);
  return id;
}

// Number 10 gives an id that ends in "0000000F000A". The F keeps these ids apart from those of
// IdOf, which have a 0 at that place. Four hexadecimal digits leave room for numbers up to 0xFFFF.
Text NewPoolId(std::uint32_t number) {
  char digits[5];
  std::snprintf(digits, sizeof digits, "%04X", number);
  return u"5A0D1B00-0000-4000-8000-0000000F" + Text(digits, digits + 4);
}

// For 0 to 9 only; a larger number would give another character.
Text Digit(int number) {
  return Text(1, static_cast<char16_t>(u'0' + number));
}

template <typename Plan>
Plan Read(const Por::Unit& argument) {
  return DeserializeFromUnit<Plan>(argument);
}

}  // namespace

TapeLibrary::TapeLibrary(Fake::DataModel model, MessageHandlers& commands, Work& jobs)
  : Model(std::move(model)), Jobs(jobs) {
  // Slots come before tapes, because AddTape looks up the tape's slot with Slots.at, which throws
  // if it is missing. Serve comes last, so the handlers find the whole inventory.
  AddDevices();
  for (int number = 1; number <= 6; ++number) {
    // Slots 1 to 5 are for storage and get a tape each below; slot 6 is the mail slot and starts
    // empty.
    AddSlot({.Id = IdOf(u'B', number),
             .Name = u"Slot " + Digit(number),
             .Type = number == 6 ? MailSlot : StorageSlot});
  }

  constexpr struct {
    const char16_t* Label;
    const char16_t* Barcode;
    const char16_t* Pool;
    std::uint32_t State;
  } StartingTapes[] = {
      {u"Monday", u"DAY001L9", DailyPool, 0},    {u"Tuesday", u"DAY002L9", DailyPool, InUse},
      {u"Wednesday", u"DAY003L9", DailyPool, 0}, {u"Week 1", u"WK0001L9", WeeklyPool, 0},
      {u"Week 2", u"WK0002L9", WeeklyPool, 0},
  };
  int number = 0;
  // The position in the table gives the ids: Tuesday, the second entry, becomes tape C2 in slot B2
  // with 2 rewrites.
  for (const auto& [label, barcode, pool, state] : StartingTapes) {
    ++number;
    AddTape({.Id = IdOf(u'C', number),
             .Label = label,
             .Barcode = barcode,
             .Pool = pool,
             .Slot = IdOf(u'B', number),
             .State = state,
             .Rewrites = static_cast<std::uint32_t>(number)});
  }

  // Up to 20 rewrites, with the weekly pool as the one that RewrittenTo names. These rules are
  // only stored and shown; no code here moves a tape because of them.
  AddPool({.Id = DailyPool,
           .Name = u"Daily",
           .Replenishable = true,
           .Rewrites = 20,
           .RewrittenTo = WeeklyPool});
  AddPool({.Id = WeeklyPool, .Name = u"Weekly", .Replenishable = true});
  // IsOwn marks the pools that the handlers refuse to rename or delete.
  AddPool({.Id = FreePool, .Name = u"Free", .IsOwn = true});
  AddPool({.Id = ImportedPool, .Name = u"Imported", .IsOwn = true});
  AddPool({.Id = UnrecognizedPool, .Name = u"Unrecognized", .IsOwn = true});
  Serve(commands);
}

// The rows of the library and its drives do not change later, so their row ids are not kept.
void TapeLibrary::AddDevices() {
  Library library;
  library.SetID(LibraryId);
  library.SetDisplayName(u"Library in rack 2");
  library.SetIsAvailable(true);
  Model.Add(library.CloneUnit());

  for (int number = 1; number <= 2; ++number) {
    Device drive;
    drive.SetID(IdOf(u'A', number));
    drive.SetType(0);
    drive.SetVendor(u"Tapeworks");
    drive.SetProduct(u"LT-9");
    drive.SetRevision(u"3.1");
    drive.SetSerialNumber(u"TW" + Digit(number));
    drive.SetDevicePath(u"/dev/nst" + Digit(number - 1));
    // Only the first drive is available, so a client sees both cases.
    drive.SetIsAvailable(number == 1);
    drive.SetLibraryID(LibraryId);
    Model.Add(drive.CloneUnit());
  }
}

// Places the tape in its slot from both sides. A tape with an empty Slot is outside the library
// and touches no slot; otherwise the slot has to exist already. The placeholder row gets its
// content from Show, before the emplace moves `tape` away.
void TapeLibrary::AddTape(Tape tape) {
  tape.Row = Model.Add(Por::Unit(0u));
  if (!tape.Slot.empty()) {
    Slots.at(tape.Slot).Tape = tape.Id;
    Show(Slots.at(tape.Slot));
  }
  Show(tape);
  Tapes.emplace(tape.Id, std::move(tape));
}

void TapeLibrary::AddSlot(Slot slot) {
  slot.Row = Model.Add(Por::Unit(0u));
  Show(slot);
  Slots.emplace(slot.Id, std::move(slot));
}

void TapeLibrary::AddPool(Pool pool) {
  pool.Row = Model.Add(Por::Unit(0u));
  Show(pool);
  Pools.emplace(pool.Id, std::move(pool));
}

void TapeLibrary::Show(const Tape& tape) {
  Media row;
  row.SetID(tape.Id);
  row.SetLabel(tape.Label);
  row.SetBarcode(tape.Barcode);
  row.SetDescription(tape.Description);
  row.SetSlotID(tape.Slot);
  row.SetPreviousSlotID(tape.PreviousSlot);
  row.SetPoolID(tape.Pool);
  row.SetState(tape.State);
  row.SetType(2);
  // Derived from the slot, so an ejected tape goes offline without a flag of its own.
  row.SetIsOnline(!tape.Slot.empty());
  // A tape in use shows 1,200,000 occupied and 1,800,000 free; in another state it shows 0 and
  // 3,000,000.
  const std::uint64_t occupied = tape.State == InUse ? UsedSpace : 0;
  row.SetOccupiedSpace(occupied);
  row.SetFreeSize(static_cast<std::uint32_t>(TapeCapacity - occupied));
  row.SetRewritesCount(tape.Rewrites);
  Model.Change(tape.Row, row.CloneUnit());
}

void TapeLibrary::Show(const Slot& slot) {
  // Inside the class, plain `Slot` means the nested struct, so the row's type needs its namespace.
  // The same goes for Pool below.
  Rows::Slot row;
  row.SetID(slot.Id);
  row.SetDisplayName(slot.Name);
  row.SetType(slot.Type);
  row.SetLibraryID(LibraryId);
  row.SetMediaID(slot.Tape);
  Model.Change(slot.Row, row.CloneUnit());
}

void TapeLibrary::Show(const Pool& pool) {
  Rows::Pool row;
  row.SetID(pool.Id);
  row.SetDisplayName(pool.Name);
  row.SetReplenishable(pool.Replenishable);
  row.SetMediaRewritesCount(pool.Rewrites);
  row.SetPoolIDForRewritedMedia(pool.RewrittenTo);
  row.SetMediaBackupsCount(pool.Backups);
  row.SetPoolIDForBackupedMedia(pool.BackedUpTo);
  row.SetPoolIDForFullMedia(pool.FullTo);
  Model.Change(pool.Row, row.CloneUnit());
}

// The caller must hold Mutex, and keep it while using the reference. Some handlers call this only
// for the exception, to check an id before they change anything.
TapeLibrary::Tape& TapeLibrary::FindTape(const Text& id) {
  const auto tape = Tapes.find(id);
  if (tape == Tapes.end())
    throw Common::Error(NotFoundCode, u"There is no tape with the ID '" + id + u"'.");
  return tape->second;
}

TapeLibrary::Slot& TapeLibrary::FindSlot(const Text& id) {
  const auto slot = Slots.find(id);
  if (slot == Slots.end())
    throw Common::Error(NotFoundCode, u"There is no slot with the ID '" + id + u"'.");
  return slot->second;
}

TapeLibrary::Pool& TapeLibrary::FindPool(const Text& id) {
  const auto pool = Pools.find(id);
  if (pool == Pools.end())
    throw Common::Error(NotFoundCode, u"There is no tape pool with the ID '" + id + u"'.");
  return pool->second;
}

// The caller must hold Mutex until the name is stored, or another request could take it in
// between. `exceptId` leaves out the pool being renamed, so giving a pool its present name is
// accepted.
void TapeLibrary::RequireNewPoolName(const Text& name, const Text& exceptId) {
  if (name.empty())
    throw Common::Error(RefusedCode, u"A tape pool needs a name.");
  for (const auto& [id, pool] : Pools) {
    if (pool.Name == name && id != exceptId)
      throw Common::Error(RefusedCode, u"A tape pool is named '" + name + u"' already.");
  }
}

void TapeLibrary::Serve(MessageHandlers& commands) {
  // Each handler checks the whole request before it changes anything.
  // A label and a description are texts of the tape's own.
  const auto edit = [this](auto plan, Text Tape::*field, const Text& value) {
    const std::lock_guard lock(Mutex);
    Tape& tape = FindTape(plan.MediaID);
    tape.*field = value;
    Show(tape);
    return Jobs.Acknowledge();
  };
  // Captures `edit` by value, as the local lambda is gone once Serve returns. The pointer to
  // member tells it which text to set.
  commands.On(LabelCommand, [edit](const Por::Unit& argument) {
    const auto plan = Read<Plans::SetMediaLabelPlan>(argument);
    return edit(plan, &Tape::Label, plan.Label);
  });
  commands.On(DescribeCommand, [edit](const Por::Unit& argument) {
    const auto plan = Read<Plans::SetMediaDescriptionPlan>(argument);
    return edit(plan, &Tape::Description, plan.Description);
  });
  commands.On(MoveCommand, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::MoveMediaPlan>(argument);
    const std::lock_guard lock(Mutex);
    Tape& tape = FindTape(plan.MediaID);
    Slot& target = FindSlot(plan.SlotID);
    if (tape.Slot.empty())
      throw Common::Error(RefusedCode, u"Tape '" + tape.Label + u"' is out of the library.");
    // A tape that is already in the target slot passes this check; the block below is then skipped
    // and only the job starts.
    if (!target.Tape.empty() && target.Tape != tape.Id)
      throw Common::Error(RefusedCode, target.Name + u" holds another tape.");
    if (target.Tape != tape.Id) {
      // Found through tape.Slot, so this has to come before that field changes. Moving tape C1
      // from B1 to B6 empties B1, fills B6, and leaves B1 in PreviousSlot and B6 in Slot.
      Slot& source = Slots.at(tape.Slot);
      source.Tape.clear();
      Show(source);
      target.Tape = tape.Id;
      Show(target);
      tape.PreviousSlot = tape.Slot;
      tape.Slot = target.Id;
      Show(tape);
    }
    return Jobs.Start({.Name = u"Moving a tape", .Sources = {tape.Label}});
  });
  commands.On(EjectCommand, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::EjectMediaPlan>(argument);
    const std::lock_guard lock(Mutex);
    // Checks all ids first, so that one unknown tape keeps the others from being ejected.
    for (const Text& id : plan.MediaIDs)
      FindTape(id);
    std::vector<Text> labels;
    for (const Text& id : plan.MediaIDs) {
      Tape& tape = Tapes.at(id);
      labels.push_back(tape.Label);
      // A tape that is out already is still listed in the job but not changed. This also covers an
      // id given twice: the second time, PreviousSlot keeps the slot the tape came from.
      if (tape.Slot.empty())
        continue;
      Slot& slot = Slots.at(tape.Slot);
      slot.Tape.clear();
      Show(slot);
      tape.PreviousSlot = tape.Slot;
      tape.Slot.clear();
      // Without a location in the request, the tape keeps its old description.
      if (!plan.MediasLocationDescription.empty())
        tape.Description = plan.MediasLocationDescription;
      Show(tape);
    }
    return Jobs.Start({.Name = u"Ejecting tapes", .Sources = labels});
  });
  commands.On(ForgetCommand, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::RemoveOfflineMediaPlan>(argument);
    const std::lock_guard lock(Mutex);
    // Only tapes outside the library may be forgotten. Such a tape is in no slot, so no slot has
    // to be updated when it goes.
    for (const Text& id : plan.MediaIDs) {
      if (!FindTape(id).Slot.empty())
        throw Common::Error(RefusedCode, u"Tape '" + Tapes.at(id).Label +
                                             u"' is in the library: eject it before deleting it.");
    }
    for (const Text& id : plan.MediaIDs) {
      Model.Remove(Tapes.at(id).Row);
      Tapes.erase(id);
    }
    return Jobs.Acknowledge();
  });

  // Serves both kinds of inventory. It checks the request and starts a job, but changes no tape,
  // slot or pool.
  const auto inventory = [this](const Por::Unit& argument) {
    const auto libraries = argument.GetOr<Por::Array>("Libraries");
    for (const Por::Unit& library : libraries) {
      // AsIf is tested first, so a value of another kind is refused before As reads it. The lock
      // is not needed yet, since the only comparison is with a constant.
      if (library.AsIf<Text>() == nullptr || library.As<Text>() != LibraryId)
        throw Common::Error(NotFoundCode, u"There is no tape library with that ID.");
    }
    // A full inventory reads the slots named, each of which is one of the library's.
    const std::lock_guard lock(Mutex);
    for (const Por::Unit& slot : argument.GetOr<Por::Array>("Slots")) {
      if (slot.AsIf<Text>() == nullptr)
        throw Common::Error(NotFoundCode, u"A slot of the inventory is named by no text.");
      FindSlot(slot.As<Text>());
    }
    return Jobs.Start({.Name = u"Inventory of tapes", .Sources = {u"Library in rack 2"}});
  };
  commands.On(FastInventory, inventory);
  commands.On(FullInventory, inventory);
  commands.On(RescanCommand, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::RescanMediaPlan>(argument);
    const std::lock_guard lock(Mutex);
    std::vector<Text> labels;
    for (const Text& id : plan.MediaIDs) {
      const Tape& tape = FindTape(id);
      // Rescanning needs the tape in a slot; one tape outside refuses the whole request before a
      // job starts.
      if (tape.Slot.empty())
        throw Common::Error(RefusedCode, u"Tape '" + tape.Label + u"' is out of the library.");
      labels.push_back(tape.Label);
    }
    return Jobs.Start({.Name = u"Rescanning tapes", .Sources = labels});
  });
  // Takes no lock, as it uses none of the maps.
  commands.On(DetectCommand, [this](const Por::Unit&) {
    return Jobs.Start({.Name = u"Detecting tape libraries", .Sources = {u"Library in rack 2"}});
  });

  commands.On(CreatePool, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::CreatePoolPlan>(argument);
    const std::lock_guard lock(Mutex);
    RequireNewPoolName(plan.Name);
    const auto& rules = plan.Settings.MediaRules;
    // Counted up only after the name was accepted, so a refused request uses no number. The
    // counter never goes back here, so the id of a deleted pool is not given out again.
    const Text id = NewPoolId(++CreatedPools);
    AddPool({.Id = id,
             .Name = plan.Name,
             .Replenishable = plan.Settings.Replenishable,
             .Rewrites = rules.MoveAfterRewrite.MaxCountCondition,
             .RewrittenTo = rules.MoveAfterRewrite.PoolID,
             .Backups = rules.MoveAfterBackup.MaxCountCondition,
             .BackedUpTo = rules.MoveAfterBackup.PoolID,
             .FullTo = rules.PoolIDForFullMedia});
    Fake::Activity activity = Jobs.Acknowledge();
    // Completes the activity with the new pool's id, which the client cannot know otherwise.
    activity.Succeed(Por::Composite{{"PoolID", id}});
    return activity;
  });
  commands.On(SetPoolSettings, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::SetPoolSettingsPlan>(argument);
    const std::lock_guard lock(Mutex);
    Pool& pool = FindPool(plan.PoolID);
    const auto& rules = plan.Settings.MediaRules;
    // Replaces all the settings at once, so a client has to send those it wants to keep as well.
    pool.Replenishable = plan.Settings.Replenishable;
    pool.Rewrites = rules.MoveAfterRewrite.MaxCountCondition;
    pool.RewrittenTo = rules.MoveAfterRewrite.PoolID;
    pool.Backups = rules.MoveAfterBackup.MaxCountCondition;
    pool.BackedUpTo = rules.MoveAfterBackup.PoolID;
    pool.FullTo = rules.PoolIDForFullMedia;
    Show(pool);
    return Jobs.Acknowledge();
  });
  commands.On(RenamePool, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::RenamePoolPlan>(argument);
    const std::lock_guard lock(Mutex);
    Pool& pool = FindPool(plan.PoolID);
    if (pool.IsOwn)
      throw Common::Error(RefusedCode, u"The pool '" + pool.Name + u"' keeps its name.");
    // Passes the pool's own id as the exception, so that its present name does not count as taken.
    RequireNewPoolName(plan.NewName, pool.Id);
    pool.Name = plan.NewName;
    Show(pool);
    return Jobs.Acknowledge();
  });
  commands.On(MoveToPool, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::MoveMediaToPoolPlan>(argument);
    const std::lock_guard lock(Mutex);
    // Called for its exception only: the pool and all tapes must exist before the first tape
    // changes. The tapes stay in their slots; only their pool is another.
    FindPool(plan.PoolID);
    for (const Text& id : plan.MediaIDs)
      FindTape(id);
    for (const Text& id : plan.MediaIDs) {
      Tapes.at(id).Pool = plan.PoolID;
      Show(Tapes.at(id));
    }
    return Jobs.Acknowledge();
  });
  commands.On(RemovePool, [this](const Por::Unit& argument) {
    const auto plan = Read<Plans::RemovePoolPlan>(argument);
    const std::lock_guard lock(Mutex);
    const Pool& pool = FindPool(plan.PoolID);
    if (pool.IsOwn)
      throw Common::Error(RefusedCode, u"The pool '" + pool.Name + u"' cannot be deleted.");
    // Without a pool for the tapes they go to the free one: deleting "Daily" this way puts Monday,
    // Tuesday and Wednesday into "Free".
    const Text heir = plan.PoolForMedias.empty() ? Text(FreePool) : plan.PoolForMedias;
    if (heir == pool.Id)
      throw Common::Error(RefusedCode, u"The tapes of a deleted pool must go to another pool.");
    FindPool(heir);
    // The tapes move before the pool goes, so no tape's row names a pool that has been removed.
    for (auto& [id, tape] : Tapes) {
      if (tape.Pool == pool.Id) {
        tape.Pool = heir;
        Show(tape);
      }
    }
    // The row goes first, because `pool` refers into the map and ends with the erase.
    Model.Remove(pool.Row);
    Pools.erase(plan.PoolID);
    return Jobs.Acknowledge();
  });
}

}  // namespace Sample
