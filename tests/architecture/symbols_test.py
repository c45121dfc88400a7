import unittest

from symbols import by_place, check_doors, optimising

# The door's own code, and the builder behind it, in the compiler's spelling.
DOOR_CODE = "_ZN14DiskManagement13DescribedView4HoldEv"
BUILDER = ("_ZN14DiskManagement11DiskManager18MakeGetViewRequestEN7Binding7DoorKeyINS_13Described"
           "ViewEEERSt10shared_ptrINS_4ViewEERKNS_18ComputerIdentifierE")
HOME = "src/domains/disk_new_view/described_view.cpp"


def built(others):
    """The door's object, the builders', and `others` ({place: (defined, used)})."""
    objects = {
        HOME: ([DOOR_CODE], [BUILDER], []),
        "generated/interfaces/disk.cpp": ([BUILDER], [], []),
        "runtime_calls.cpp": ([BUILDER], [], []),
    }
    objects.update({place: (defined, used, []) for place, (defined, used) in others.items()})
    return objects


class Doors(unittest.TestCase):
    def test_a_door_and_those_who_may_name_its_key_add_no_fault(self):
        self.assertEqual(check_doors(built({"src/commands/list.cpp": ([], [])})), [])

    def test_a_second_object_with_code_of_the_door_is_refused_with_both(self):
        faults = check_doors(built({"src/commands/lax.cpp": ([DOOR_CODE], [BUILDER])}))
        self.assertEqual(len(faults), 2, faults)
        self.assertTrue(all("code of the door DiskManagement::DescribedView" in each
                            for each in faults))
        self.assertIn(f"as {HOME} has", faults[0])

    def test_an_object_that_names_the_key_without_the_doors_code_is_refused(self):
        for defined, used in (([], [BUILDER]), ([BUILDER], [])):
            faults = check_doors(built({"src/commands/lax.cpp": (defined, used)}))
            self.assertEqual(len(faults), 1, faults)
            self.assertTrue(faults[0].startswith("src/commands/lax.cpp: its object names a method "
                                                 "behind the door DiskManagement::DescribedView"))


    def test_a_door_whose_code_shows_nowhere_is_held_only_where_nothing_is_optimised(self):
        # An optimising build may fold all of the door's code into its callers.
        folded = built({"src/commands/lax.cpp": ([], [])})
        folded[HOME] = ([], [BUILDER], [])
        self.assertEqual(check_doors(folded, optimised=True), [])
        faults = check_doors(folded)
        self.assertEqual(len(faults), 1, faults)
        self.assertTrue(faults[0].startswith(f"{HOME}: its object names a method behind the door"))


class Optimising(unittest.TestCase):
    def test_the_last_level_holds(self):
        cases = [
            (["c++", "-g1", "-c", "a.cpp"], None),
            (["c++", "-O0", "-c", "a.cpp"], None),
            (["c++", "-O2", "-DNDEBUG"], "-O2"),
            (["c++", "-O2", "-O0"], None),
            (["c++", "-O0", "-Og"], "-Og"),
            (["c++", "-O"], "-O"),
            (["c++", "-flto=auto"], "-flto=auto"),
        ]
        for words, expected in cases:
            self.assertEqual(optimising(words), expected, words)


class ByPlace(unittest.TestCase):
    """A source compiled into two objects, as the tables of calls are, is one place."""

    TABLE = "runtime_calls.cpp"

    def test_every_object_optimised_is_told_where_one_source_is_two_objects(self):
        names, optimised, every = by_place([
            (self.TABLE, ["c++", "-O2"], (["a"], [], [])),
            (self.TABLE, ["c++", "-O2"], (["b"], ["c"], [])),
            (HOME, ["c++", "-O2"], ([DOOR_CODE], [BUILDER], [])),
        ])
        self.assertTrue(every)
        self.assertEqual(optimised, {self.TABLE: "-O2", HOME: "-O2"})
        self.assertEqual(names[self.TABLE], (["a", "b"], ["c"], []))
        self.assertEqual(len(names), 2)

    def test_one_object_not_optimised_leaves_the_build_not_optimised(self):
        for flags in ((["-O2"], ["-O0"]), (["-O0"], ["-O2"])):
            _, optimised, every = by_place([
                (self.TABLE, ["c++", *flags[0]], ([], [], [])),
                (self.TABLE, ["c++", *flags[1]], ([], [], [])),
                (HOME, ["c++", "-O2"], ([], [], [])),
            ])
            self.assertFalse(every, flags)
            self.assertEqual(optimised, {self.TABLE: "-O2", HOME: "-O2"}, flags)


if __name__ == "__main__":
    unittest.main()
