#pragma once

#include <initializer_list>
#include <string>

#include "data/por/unit.h"
#include "tests/cli/support/cli_test.h"
#include "tests/support/fake_service/views/data_model.h"

// The tapes and slots of a machine's library, as rows of its reports: a tape command finds what
// it is given among them before it sends anything.

namespace Testing {

/// A row of the machine's report of tapes, slots or pools ("Media", "Slot", "Pool").
inline Por::Unit ItemRow(const char16_t* type, Por::Composite fields) {
  return Por::Unit(std::move(fields))
      .AddTrait("Is", std::u16string(u"RemovableStorageManagement::Plain::") + type);
}

/// The tapes and slots that the commands of a test name, each labelled or named as its ID.
inline void AddTapesAndSlots(Fake::DataModel& model, std::initializer_list<const char16_t*> tapes,
                             std::initializer_list<const char16_t*> slots = {}) {
  for (const char16_t* tape : tapes)
    model.Add(ItemRow(u"Media", {{"ID", tape}, {"Label", tape}}));
  for (const char16_t* slot : slots)
    model.Add(ItemRow(u"Slot", {{"ID", slot}, {"DisplayName", slot}}));
}

/// The tapes that tests of what every command does eject or edit, as the one request that a
/// command sends: "7" and "T1" to "T9".
inline void AddCommonTapes(Fake::DataModel& model) {
  AddTapesAndSlots(model, {u"7", u"T1", u"T2", u"T3", u"T4", u"T5", u"T6", u"T7", u"T8", u"T9"});
}

/// A machine whose library holds those tapes.
class WithTapes : public CliTest {
protected:
  WithTapes() { AddCommonTapes(Model); }
};

}  // namespace Testing
