/*
 * Builds a small record with default values and checks how BaseObject reads and changes it. Copies
 * of a BaseObject share one tree, so a write through one shows in the others. The trait "Nil"
 * marks a field as not set: writing the field removes the mark, reading keeps it, and
 * CloneUnitWithoutNil leaves marked fields out. Failed reads go to the object's error handler, and
 * what the caller gets depends on whether that handler throws or returns.
 */
#include "data/por/base_object.h"

#include "data/por/array_utils.h"
#include "tests/data/por/test_units.h"

namespace Por {
namespace {

// One static unit serves every call, so references to it stay valid and a test can compare
// addresses.
const Unit& DefaultDisk() {
  static const Unit unit = Composite{{"Size", With(0u, "Nil")}};
  return unit;
}

// Each field has a second trait besides "Nil", to show what survives a write. Without a handler
// the default one is used, which throws.
BaseObject MakeMachine(ErrorHandler* handler = nullptr) {
  return BaseObject(ObjectData(Composite{{"ID", With(With(u"", "Nil"), "PrimaryKey")},
                                         {"Disk", With(With(DefaultDisk(), "Nil"), "Flag")}},
                               handler));
}

// Returns from every report instead of throwing, so that the read goes on and has to produce a
// value.
struct CountingHandler final : ErrorHandler {
  void PropertyNotFound(Name) override { ++Reports; }
  void PropertyTypeMismatch(Name, ValueKind, ValueKind) override { ++Reports; }
  void PropertyProcessingError(Name, const Common::Error&) override { ++Reports; }
  int Reports = 0;
};

TEST(BaseObject, WritingAFieldMarksItAsSetAndReadingLeavesItAsItWas) {
  BaseObject machine = MakeMachine();
  EXPECT_FALSE(machine.HasValue("ID"));
  EXPECT_FALSE(machine.HasValue("Name"));
  EXPECT_EQ(machine.CloneUnitWithoutNil(), Unit(Composite()));

  const Unit before = machine.CloneUnit();
  EXPECT_EQ(machine.GetField<std::u16string>("ID"), u"");
  BaseObject(machine.GetRecordField("Disk", DefaultDisk), DefaultDisk)
      .GetField<std::uint32_t>("Size");
  EXPECT_FALSE(machine.HasValue("ID"));
  EXPECT_EQ(machine.CloneUnit(), before);
  // The write goes through a temporary copy and still has to reach the machine.
  BaseObject(machine).SetField("ID", u"7");
  machine.SetField("Name", u"new");
  // The ID has lost "Nil" but kept "PrimaryKey", and Disk is missing because nothing has set it.
  EXPECT_EQ(machine.CloneUnitWithoutNil(),
            Unit(Composite{{"ID", With(u"7", "PrimaryKey")}, {"Name", u"new"}}));
}

TEST(BaseObject, ANestedRecordWritesIntoItsParentWhateverIsAddedThere) {
  BaseObject machine = MakeMachine();
  BaseObject disk(machine.GetRecordField("Disk", DefaultDisk), DefaultDisk);
  // The nested record was obtained before these fields were added, and it must still find its
  // place in the parent afterwards.
  for (const char* name : {"A", "B", "C", "D"})
    machine.SetField(name, 1);
  EXPECT_FALSE(machine.HasValue("Disk"));
  disk.SetField("Size", 5u);
  // The field that leads to the one written is set too, so that it goes out with it.
  EXPECT_TRUE(machine.HasValue("Disk"));
  EXPECT_EQ(machine.Branch().At("Disk"), With(Composite{{"Size", 5u}}, "Flag"));
  EXPECT_EQ(&disk.DefaultValue(), &DefaultDisk());
}

TEST(BaseObject, OnlyAStoredFieldInheritsTraits) {
  BaseObject machine = MakeMachine();
  machine.Branch().GetProperty("Disk").AddTrait("IsEmpty").AddTrait("ptr_mark", true);
  // The stored value keeps its own trait and gains "Flag" from the field it replaces, but not
  // "Nil", "IsEmpty" or "ptr_mark".
  machine.StoreField("Disk", With(Array(), "Own"));
  EXPECT_EQ(machine.Branch().At("Disk"), With(With(Array(), "Own"), "Flag"));

  BaseObject disk{ObjectData(DefaultDisk())};
  // Setting a record copies it: the later write of 5 does not reach the machine. The old field's
  // "Flag" is not passed on either.
  machine.SetRecordField("Disk", disk);
  disk.SetField("Size", 5u);
  EXPECT_EQ(machine.Branch().At("Disk"), DefaultDisk());
}

TEST(BaseObject, TheDefaultHandlerThrows) {
  BaseObject machine = MakeMachine();
  EXPECT_POR_ERROR(machine.GetField<bool>("State"), 0xFA000D,
                   "POR: Property 'State' cannot be found.");
  EXPECT_POR_ERROR(machine.GetField<bool>("ID"), 0xFA000A,
                   "POR: There is a mismatch in object property 'ID'. Expected property type is "
                   "'boolean', actual property type is 'string'.");
  const auto readList = [&] { machine.ReadField<std::vector<int>>("ID", GetArrayValues<int>); };
  EXPECT_POR_ERROR(readList(), 0xFA0001, "POR: Property 'ID' processing error has occurred.");
  // The outer error names the property, and the nested one carries the cause, here a mismatch of
  // types.
  EXPECT_EQ(Testing::ErrorOf(readList).GetNested().GetCode(), 0xFA000Au);
}

TEST(BaseObject, AHandlerThatReturnsGivesEmptyValues) {
  CountingHandler handler;
  BaseObject machine = MakeMachine(&handler);
  EXPECT_EQ(machine.GetField<std::uint32_t>("State"), 0u);
  EXPECT_EQ(machine.GetField<std::uint32_t>("ID"), 0u);
  EXPECT_TRUE(machine.ReadField<std::vector<int>>("ID", GetArrayValues<int>).empty());
  EXPECT_EQ(BaseObject(machine.GetRecordField("Spare", DefaultDisk)).Branch(), DefaultDisk());
  // Each of the four reads above makes exactly one report: a missing field, a wrong type, a failed
  // list and a missing record.
  EXPECT_EQ(handler.Reports, 4);
  // A write of the wrong type throws even though this handler would return.
  EXPECT_POR_ERROR(machine.SetField("ID", 1), 0xFA000A, "POR: Object internal structure mismatch.");
}

TEST(BaseObject, WithoutATreeEverythingThrows) {
  const BaseObject empty;
  // Asking for the branch is the one call here that an object without a tree answers without
  // throwing.
  EXPECT_FALSE(empty.HasBranch());
  EXPECT_POR_ERROR(empty.HasValue("ID"), 0xFA0001,
                   "POR: There was an attempt to access an uninitialized object.");
  EXPECT_POR_ERROR(empty.DefaultValue(), 0xFA0001, "POR: An internal error has occurred.");
}

}  // namespace
}  // namespace Por
