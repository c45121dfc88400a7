"""The judge of the contradicting run (run_tables.judge_contradicted), on lines of its own: what a
command did against a service that contradicted itself, and whether that passes."""

import types
import unittest

from run_tables import Line, judge_contradicted

TABLE = types.SimpleNamespace(name="99-judge.txt")
FIND = "contradicted, asked: LocationManager.FindLocation: /srv/backups -> /mnt/offsite"
# A note of a list that held no key asked: a refusal may tell no more than a miss.
LISTED = "contradicted: ViewManager.OpenStaticView: Weekly -> Daily"
DELETE = "MessageProcessor.Process (304.1): command 1447AF1C, record DeleteLocationRequest {Uri}"
PERFORM = "DiskManager.Perform (149.13)"
COPY = "DiskManager.CopyDisk (149.9)"
SET = "VaultManager.SetOptions (161.4)"
REFUSED = "Error 0xb90402: The service answered location '{}' where '{}' was asked.\n"
PROCESS = "MessageProcessor.Process (304.1): command 8D2F6C1A, record BackupPlan {Archive}"
DESCRIBED = "contradicted: ViewManager.OpenStaticView: /srv/b/docs/B7 -> /srv/b/docs/B8"
# A change answered with another that nobody asked beside it.
BESIDE = "contradicted: DiskManager.CopyDisk: volume dyn-3 of 20971520 bytes -> deleted"
# A change answered perturbed, in one value.
PERTURBED = ("contradicted: DiskManager.CopyDisk: space 206 (volume 'vol-2-1'), SpaceVolume.Letter: "
             "'D' -> 'Dx'")
WARNED = ("Warning 0x1512012: Backup '{0}' has been created, but its details could not be read.\n"
          "| error 0x14b002d: The service shows the backup {0} and describes it as {1}.\n")

# The line (command, status, expected), the status that it ended with, its output, the calls
# that the service told, and whether the judge must find fault.
CASES = [
    ("a change under a contradicting answer ends 0",
     ("delete vault --loc=/srv/backups", 0, ""), 0, "", [FIND, DELETE], True),
    ("the same after a disk manager's plan is carried out",
     ("recover disk --disk=1", 0, ""), 0, "", [FIND, COPY, PERFORM], True),
    ("the same after another service's change",
     ("change vault --loc=/srv/backups", 0, ""), 0, "", [FIND, SET], True),
    ("a change that came before any contradicting answer ends 0",
     ("delete vault --loc=/srv/backups", 0, ""), 0, "", [DELETE, FIND], True),
    ("a change before any contradicting answer, which a warning then refuses naming both",
     ("backup file --arc=docs", 0, ""), 0, WARNED.format("/srv/b/docs/B7", "/srv/b/docs/B8"),
     [PROCESS, DESCRIBED], False),
    ("the same, its warning naming only the answer",
     ("backup file --arc=docs", 0, ""), 0, WARNED.format("/srv/b/docs/B7", "its own"),
     [PROCESS, DESCRIBED], True),
    ("the same, but a contradicting answer came before a change",
     ("backup file --arc=docs", 0, ""), 0, WARNED.format("/srv/b/docs/B7", "/srv/b/docs/B8"),
     [DESCRIBED, PROCESS, DESCRIBED], True),
    ("a change answered with another beside it, carried out, ends 0",
     ("clone disk --source=1 --target=2", 0, "Total time:"), 0, "", [COPY, BESIDE, PERFORM], True),
    ("the same, refused before anything is carried out",
     ("clone disk --source=1 --target=2", 0, "Total time:"), 1,
     "Error 0x952730: Asked to copy disk 1 (ID 1) onto disk 2 (ID 2), the disk manager answered "
     "with a view that does not hold the volume 'dyn-3' (space 115), which the view sent held.\n",
     [COPY, BESIDE], False),
    ("a change answered perturbed, carried out, ends 0",
     ("clone disk --source=1 --target=2", 0, "Total time:"), 0, "", [COPY, PERTURBED, PERFORM],
     True),
    ("the same, refused before anything is carried out",
     ("clone disk --source=1 --target=2", 0, "Total time:"), 1,
     "Error 0x952730: Asked to copy disk 1 (ID 1) onto disk 2 (ID 2), the disk manager answered "
     "with a view that holds the volume 'vol-2-1' (space 206) with SpaceVolume.Letter 'Dx', where "
     "the view sent held 'D'.\n",
     [COPY, PERTURBED], False),
    ("nothing changed, and it ends 0",
     ("list vaults", 0, ""), 0, "", [FIND], False),
    ("only the disk manager's plan was edited, and it ends 0",
     ("recover disk --disk=1", 0, ""), 0, "", [FIND, COPY], False),
    ("no answer contradicted, and it changed and ended 0",
     ("delete vault --loc=/srv/backups", 0, ""), 0, "", [DELETE], False),
    ("refused naming only the key asked",
     ("delete vault --loc=/srv/backups", 0, ""), 1,
     "Error 0xb90402: No location '/srv/backups'.\n", [FIND], True),
    ("refused naming only the key answered instead",
     ("delete vault --loc=/srv/backups", 0, ""), 1,
     "Error 0xb90402: The service answered '/mnt/offsite'.\n", [FIND], True),
    ("refused naming both answers",
     ("delete vault --loc=/srv/backups", 0, ""), 1,
     REFUSED.format("/mnt/offsite", "/srv/backups"), [FIND], False),
    ("refused naming both, in another letter case",
     ("delete vault --loc=/srv/backups", 0, ""), 1,
     REFUSED.format("/MNT/OFFSITE", "/SRV/BACKUPS"), [FIND], False),
    ("the key asked only within a longer one does not count",
     ("delete vault --loc=/srv/backups", 0, ""), 1,
     "Error 0xb90402: '/srv/backups/old' and '/mnt/offsite'.\n",
     ["contradicted, asked: LocationManager.FindLocation: /srv/backups -> /mnt/offsite | "
      "/srv/backups/old"], True),
    ("refused naming both, the one instead the start of the one asked",
     ("list content --arc=systemtwo", 0, ""), 1,
     "Error 0x14b002d: The service shows the archive /v#arl:/systemtwo and describes it as "
     "/v#arl:/system.\n",
     ["contradicted, asked: ViewManager.OpenStaticView: /v#arl:/systemtwo | systemtwo -> "
      "/v#arl:/system"], False),
    ("naming only the one instead, which starts the one asked",
     ("list content --arc=systemtwo", 0, ""), 1,
     "Error 0x14b002d: The service shows the archive /v#arl:/system.\n",
     ["contradicted, asked: ViewManager.OpenStaticView: /v#arl:/systemtwo | systemtwo -> "
      "/v#arl:/system"], True),
    ("refused as its table expects",
     ("delete vault --loc=/nowhere", 1, "Error 0x1510019:"), 1,
     "Error 0x1510019: No such location.\n", [FIND], False),
    ("refused with its table's status, but another error",
     ("delete vault --loc=/nowhere", 1, "Error 0x1510019:"), 1,
     "Error 0x40011: Lost.\n", [FIND], True),
    ("refused after answers of a list, which held no key asked",
     ("delete tape_pool --name=Weekly", 0, ""), 1,
     "Error 0x1510019: No tape pool 'Weekly'.\n", [LISTED], False),
    ("a console that reports a failed line and ends 0 is refused",
     ("console < lines.txt", 0, ""), 0,
     "Error 0xb90402: No location '/srv/backups'.\n", [FIND], True),
    ("a console whose lines passed ends 0 after nothing changed",
     ("console < lines.txt", 0, ""), 0, "", [FIND], False),
]


class JudgeTest(unittest.TestCase):
    def test_each_line_is_judged_as_it_must_be(self):
        for shape, (command, status, expected), ended, output, calls, faulty in CASES:
            with self.subTest(shape):
                line = Line(TABLE, 1, f"{command}\t{status}\t{expected}")
                run = types.SimpleNamespace(returncode=ended)
                judged = judge_contradicted(line, run, output, calls, {})
                self.assertEqual(judged is not None, faulty, judged)
                if judged:
                    # The fault as told, and the group that it is counted in.
                    self.assertEqual(len(judged), 2)

    def test_a_fault_names_what_was_sent_after_which_answer(self):
        line = Line(TABLE, 1, "delete vault --loc=/srv/backups\t0\t")
        told, group = judge_contradicted(line, types.SimpleNamespace(returncode=0), "",
                                         [FIND, DELETE], {})
        self.assertIn("ended with 0 after MessageProcessor.Process", told)
        self.assertIn("after answers of LocationManager.FindLocation", told)
        self.assertIn("/srv/backups -> /mnt/offsite", told)
        self.assertEqual(group, "ended with 0 after MessageProcessor.Process, having read "
                                "contradicting answers of LocationManager.FindLocation")


if __name__ == "__main__":
    unittest.main()
