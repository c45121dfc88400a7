#include "tools/sample_service/sample_tapes.h"

#include <string>

#include "types/removable_storage.h"

namespace Sample {
namespace {

using namespace RemovableStorageManagement::Plain;
using Text = std::u16string;

constexpr const char16_t* LibraryId = u"5A0D1B00-0000-4000-8000-000000000001";
constexpr const char16_t* DailyPool = u"5A0D1B00-0000-4000-8000-0000000000D1";
constexpr const char16_t* WeeklyPool = u"5A0D1B00-0000-4000-8000-0000000000E1";

Text IdOf(char16_t kind, int number) {
  Text id = u"5A0D1B00-0000-4000-8000-0000000000";
  id += kind;
  id += static_cast<char16_t>(u'0' + number);
  return id;
}

}  // namespace

void AddTapeLibrary(Fake::DataModel& model) {
  Library library;
  library.SetID(LibraryId);
  library.SetDisplayName(u"Library in rack 2");
  library.SetIsAvailable(true);
  model.Add(library.CloneUnit());

  for (int number = 1; number <= 2; ++number) {
    Device drive;
    drive.SetID(IdOf(u'A', number));
    drive.SetType(0);
    drive.SetVendor(u"Tapeworks");
    drive.SetProduct(u"LT-9");
    drive.SetRevision(u"3.1");
    drive.SetSerialNumber(u"TW" + Text(1, static_cast<char16_t>(u'0' + number)));
    drive.SetDevicePath(u"/dev/nst" + Text(1, static_cast<char16_t>(u'0' + number - 1)));
    drive.SetIsAvailable(number == 1);
    drive.SetLibraryID(LibraryId);
    model.Add(drive.CloneUnit());
  }

  constexpr struct {
    const char16_t* Label;
    const char16_t* Barcode;
    const char16_t* Pool;
    std::uint32_t State;
  } Tapes[] = {
      {u"Monday", u"DAY001L9", DailyPool, 0},    {u"Tuesday", u"DAY002L9", DailyPool, 1},
      {u"Wednesday", u"DAY003L9", DailyPool, 0}, {u"Week 1", u"WK0001L9", WeeklyPool, 0},
      {u"Week 2", u"WK0002L9", WeeklyPool, 0},
  };
  int number = 0;
  for (const auto& [label, barcode, pool, state] : Tapes) {
    ++number;
    Media tape;
    tape.SetID(IdOf(u'C', number));
    tape.SetLabel(label);
    tape.SetBarcode(barcode);
    tape.SetSlotID(IdOf(u'B', number));
    tape.SetPoolID(pool);
    tape.SetState(state);
    tape.SetType(2);
    tape.SetIsOnline(true);
    tape.SetOccupiedSpace(state == 0 ? 0 : 1'200'000);
    tape.SetFreeSize(1'800'000);
    tape.SetRewritesCount(static_cast<std::uint32_t>(number));
    model.Add(tape.CloneUnit());
  }

  for (int number = 1; number <= 6; ++number) {
    Slot slot;
    slot.SetID(IdOf(u'B', number));
    slot.SetDisplayName(u"Slot " + Text(1, static_cast<char16_t>(u'0' + number)));
    slot.SetType(number == 6 ? 2 : 0);
    slot.SetLibraryID(LibraryId);
    if (number <= 5)
      slot.SetMediaID(IdOf(u'C', number));
    model.Add(slot.CloneUnit());
  }

  const struct {
    const char16_t* Id;
    const char16_t* Name;
  } Pools[] = {{DailyPool, u"Daily"}, {WeeklyPool, u"Weekly"}};
  for (const auto& [id, name] : Pools) {
    Pool pool;
    pool.SetID(id);
    pool.SetDisplayName(name);
    pool.SetReplenishable(true);
    pool.SetMediaRewritesCount(id == DailyPool ? 20 : 0);
    pool.SetPoolIDForRewritedMedia(WeeklyPool);
    model.Add(pool.CloneUnit());
  }
}

}  // namespace Sample
