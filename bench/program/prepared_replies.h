#pragma once

#include <cstdint>

#include "tests/support/fake_service/fake_service.h"

// Each reply is written once, here and now, and is sent whatever the request says; only the
// pages of virtual machines are told apart by the ids that they are asked for.

namespace Bench {

/// For "list vaults".
void PrepareVaults(Fake::FakeService& service, std::uint32_t count);

/// For "list vaults": one vault whose name of so many characters is words of nine, each followed
/// by a blank, so that each line of the name's column holds two of them, up to its middle; and
/// then one word to its end, which begins as the others do.
void PrepareWideVault(Fake::FakeService& service, std::uint32_t characters);

/// For "list activities". Every row has a value for every column.
void PrepareActivities(Fake::FakeService& service, std::uint32_t count);

/// For "list activities --filter_guid=AC000000-0000-0000-0000-000000000001" from a service that
/// answers every activity whatever it is asked: that one, and so many others after it.
void PrepareHostileActivities(Fake::FakeService& service, std::uint32_t count);

/// For "list tape_slots": so many slots, each holding a tape, and the report of each tape.
void ServeTapeSlots(Fake::FakeService& service, std::uint32_t count);

/// The library of the slots of PrepareFreeSlots.
inline constexpr char16_t FilteredLibrary[] = u"1B0A0000-0000-4000-8000-000000000001";

/// For "list tape_slots --filter_library=<FilteredLibrary>": so many slots of that library, each
/// empty.
void PrepareFreeSlots(Fake::FakeService& service, std::uint32_t count);

/// The pool of the tapes of PreparePooledTapes, and the library of the drives of PrepareDrives.
inline constexpr char16_t FilteredPool[] = u"9B0A0000-0000-4000-8000-000000000002";

/// For "list tapes --filter_pool=<FilteredPool>" and the same unfiltered: so many tapes of that
/// pool, whose labels begin with "tape-".
void PreparePooledTapes(Fake::FakeService& service, std::uint32_t count);

/// For "list tape_drives --filter_library=<FilteredLibrary>" and the same unfiltered: so many
/// drives of that library, whose vendors begin with "drive-".
void PrepareDrives(Fake::FakeService& service, std::uint32_t count);

/// For "list tape_pools", held to their ids or not: so many pools, whose ids are
/// 9B0A0000-0000-4000-8000- and their numbers in twelve hexadecimal digits, and whose names
/// begin with "pool-".
void PreparePools(Fake::FakeService& service, std::uint32_t count);

/// For "list tape_libraries", held to their ids or not: so many libraries, whose ids are those of
/// PreparePools but for their first digit, 1, and whose names begin with "library-".
void PrepareLibraries(Fake::FakeService& service, std::uint32_t count);

/// For "list tasks" and "list plans": so many tasks, each made by a plan of its own, and the plans,
/// each with one protection.
void ServePlans(Fake::FakeService& service, std::uint32_t count);

/// For "list tasks --filter_plan_guid=AC000000-0000-0000-0000-000000000001" and the same
/// unfiltered: so many tasks, all made by that plan, and the plan.
void ServeTasksOfOnePlan(Fake::FakeService& service, std::uint32_t count);

/// For "list vms" on an agent: so many machines, whose records are asked for a page of 100 at a
/// time. Each page answers the ids asked, in whatever order the pages are asked for.
void PrepareVirtualMachines(Fake::FakeService& service, std::uint32_t count);

/// For "list content --loc=/srv/vault --arc=docs --content_path=/srv
/// --recreate_archive_meta=false": an archive with one backup, whose folder holds so many files.
void ServeFolder(Fake::FakeService& service, std::uint32_t count);

struct PlanSize {
  std::uint32_t Protections = 0;
  std::size_t Bytes = 0;
};

/// For "export plan --id=AC000000-0000-0000-0000-0000000000A1" on a managed machine: a plan whose
/// JSON has at least so many bytes, in protections each named "protection-" and its number.
PlanSize ServeManagedPlan(Fake::FakeService& service, std::uint32_t bytes);

}  // namespace Bench
