import contextlib
import io
import os
import tempfile
import unittest
from pathlib import Path
from unittest import mock

import measure

HEADER = measure.HEADER


def table(*rows):
    """The rows copied, for the table grows them."""
    return [list(HEADER), *(list(row) for row in rows)]


# A row within its limits, and one beyond its limit of time, each as the table writes it.
WITHIN = ["list vaults, 10 vaults, local socket", measure.against(1.8, 2.5, "floors"),
          measure.against(12, 24, "MB"), "5.3", "5.1", "12.0"]
BEYOND = ["list tape_pools --filter_guid, raw, 3,000 ids, each answered",
          measure.against(1.7, 1, "floors a 1,000 ids more than unfiltered"),
          measure.against(11, 32, "MB"), "40.1", "39.0", "11.0"]
# One beyond its limit of memory alone.
MEMORY = ["run batch, a line of 4 MiB", "", measure.against(9.0, 5, "times the line"), "", "",
          "49.0"]


class VerdictTest(unittest.TestCase):
    def test_a_row_over_fails_a_quiet_run_and_names_the_rows(self):
        for loads in ([0.3, 0.5], [2, 2], [0, 1.99]):
            said, status = measure.verdict(table(WITHIN, BEYOND, MEMORY), loads)
            self.assertEqual(status, 1, loads)
            self.assertEqual(len(said), 1)
            self.assertIn(BEYOND[0], said[0])
            self.assertIn(MEMORY[0], said[0])
            self.assertNotIn(WITHIN[0], said[0])

    def test_a_quiet_run_within_every_limit_passes_and_says_nothing(self):
        self.assertEqual(measure.verdict(table(WITHIN, MEMORY[:2] + [""] * 4), [0.3, 0.4]), ([], 0))

    def test_a_busy_run_passes_whatever_it_measured_and_says_so(self):
        for rows in ([WITHIN], [WITHIN, BEYOND]):
            for loads in ([2.01, 0.5], [0.5, 3], [60, 61]):
                said, status = measure.verdict(table(*rows), loads)
                self.assertEqual(status, 0, (rows, loads))
                self.assertIn("too busy", said[0])
                self.assertEqual(len(said), len(rows), "the rows OVER are told as not counted")

    def test_the_figures_of_an_earlier_release_are_judged_by_no_limit(self):
        shared = ["a bare handshake with the same service", "1.07 floors more than its start", "",
                  "11.3", "6.1", "6.5"]
        failed = [WITHIN[0], measure.CANNOT_RUN, measure.CANNOT_RUN, "nan", "nan", "nan"]
        mine = measure.earlier_figures(table(WITHIN, shared, WITHIN),
                                       table(BEYOND, shared, failed))
        self.assertEqual([row[-2:] for row in mine[1:]],
                         [["1.70", "11.00"], ["", ""], [measure.CANNOT_RUN] * 2])
        self.assertEqual(measure.verdict(mine, [0.3, 0.3]), ([], 0))


class ArgumentsTest(unittest.TestCase):
    def refused(self, *arguments):
        with self.assertRaises(SystemExit) as refusal:
            measure.read_arguments(list(arguments))
        return str(refusal.exception.code)

    def test_what_it_measures_alone(self):
        self.assertEqual(measure.read_arguments([]), (None, None))
        for only in ("export_plan", "sysinfo", "--smoke"):
            self.assertEqual(measure.read_arguments([only]), (only, None))

    def test_an_unknown_argument_is_refused_before_anything_runs(self):
        for arguments in (["--smok"], ["--beside"], ["export_plan", "sysinfo"], ["all"]):
            self.assertIn("Not known", self.refused(*arguments), arguments)

    def test_beside_names_the_folder_of_an_earlier_halvcmd(self):
        with tempfile.TemporaryDirectory() as name:
            folder = Path(name)
            self.assertIn("no halvcmd", self.refused(f"--beside={folder}"))
            (folder / "halvcmd").write_text("")
            self.assertIn("no halvcmd", self.refused(f"--beside={folder}"), "not a program")
            (folder / "halvcmd").chmod(0o755)
            self.assertEqual(measure.read_arguments([f"--beside={folder}"]),
                             (None, folder.resolve() / "halvcmd"))
            self.assertEqual(measure.read_arguments(["sysinfo", f"--beside={folder}"]),
                             ("sysinfo", folder.resolve() / "halvcmd"))
            self.assertIn("one folder", self.refused("--beside="))
            self.assertIn("one folder", self.refused(f"--beside={folder}", f"--beside={folder}"))
            self.assertIn("--smoke", self.refused("--smoke", f"--beside={folder}"))


class TurnsTest(unittest.TestCase):
    """Which runs are paired in each turn, with a clock of our own: each command takes as long as
    it is told to."""

    def test_an_earlier_release_is_timed_beside_its_own_twin(self):
        halvcmd, earlier = "/this/halvcmd", "/earlier/halvcmd"
        floor = measure.Work(["/this/floor"])
        unheld = measure.Work([halvcmd, "list", "tape_pools"])
        held = measure.Work([halvcmd, "list", "tape_pools", "--filter_guid=x"], floor=unheld)
        works = {"floor": floor, "unheld": unheld, "held": held}
        for work in (unheld, held):
            work.run_earlier(halvcmd, earlier)
        walls = {(floor.command[0],): 1, (halvcmd, "list"): 2, (earlier, "list"): 4,
                 (halvcmd, "list", "--filter_guid=x"): 3, (earlier, "list", "--filter_guid=x"): 10}

        def run_once(work, expected=0):
            command = work.command
            key = (command[0],) if len(command) == 1 else (command[0], command[1], *command[3:])
            return walls[key], 0

        with mock.patch.object(measure, "run_once", run_once), \
                contextlib.redirect_stderr(io.StringIO()):
            measure.measure_times(works, turns=(3, 3))
        self.assertEqual(unheld.floors, 2)
        self.assertEqual(unheld.earlier.floors, 4)
        self.assertEqual(held.floors, 1.5)
        self.assertEqual(held.earlier.floors, 2.5, "the earlier held against the earlier unheld")

    def test_a_twin_beside_one_that_cannot_run_is_not_timed(self):
        halvcmd, earlier = "/this/halvcmd", "/earlier/halvcmd"
        unheld = measure.Work([halvcmd, "list"])
        held = measure.Work([halvcmd, "list", "--filter_guid=x"], floor=unheld)
        works = {"floor": measure.Work(["/this/floor"]), "unheld": unheld, "held": held}
        for work in (unheld, held):
            work.run_earlier(halvcmd, earlier)
        with contextlib.redirect_stderr(io.StringIO()):
            unheld.earlier.fail("it ends with 1")
        ran = []

        def run_once(work, expected=0):
            ran.append(work.command[0])
            return 1, 0

        with mock.patch.object(measure, "run_once", run_once), \
                contextlib.redirect_stderr(io.StringIO()):
            measure.measure_times(works, turns=(1, 1))
        self.assertNotIn(earlier, ran)
        self.assertIn("cannot run", held.earlier.untimed)


    def test_the_floor_is_of_all_its_runs_over_the_works_of_every_service(self):
        """Each service's works are timed in a call of their own, beside the one floor."""
        floor = measure.Work(["/this/floor"])
        first, second = measure.Work(["/this/halvcmd", "a"]), measure.Work(["/this/halvcmd", "b"])
        # Each call runs the floor once untimed first.
        floors = iter([0, 1, 1, 1, 0, 9, 9, 9])

        def run_once(work, expected=0):
            return (next(floors), 0) if work is floor else (18, 0)

        with mock.patch.object(measure, "run_once", run_once), \
                contextlib.redirect_stderr(io.StringIO()):
            measure.measure_times({"first": first}, turns=(3, 3), floor=floor)
            self.assertEqual(floor.ms, 1)
            measure.measure_times({"second": second}, turns=(3, 3), floor=floor)
        # The median of the six timed runs of the floor, over both calls.
        self.assertEqual(floor.ms, 5)
        self.assertEqual((first.floors, second.floors), (18, 2))


if __name__ == "__main__":
    unittest.main()
