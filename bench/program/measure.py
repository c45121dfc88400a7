"""Measures halvcmd against its limits, and prints the table. See bench/README.md."""

import contextlib
import math
import os
import re
import secrets
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

VAULTS = 10


@dataclass(frozen=True)
class Sizes:
    """How much each work is given."""

    rows: int = 10_000
    more_rows: int = 100_000
    slots: int = 1000
    few_slots: int = 100
    files: int = 10_000
    # A folder that a backup of a home folder can hold.
    many_files: int = 1_000_000
    machines: int = 10_000
    more_machines: int = 100_000
    # Held to its memory alone, against the 10,000.
    many_machines: int = 1_000_000
    # A service that answers every activity to a listing that asks for one: the answer that the
    # listing refuses at its second row, the same at a size where the memory that it takes
    # could be seen to grow, and at a size of the answer that the listing must not read.
    hostile_rows: int = 1_000_000
    few_hostile_rows: int = 10_000
    first_hostile_rows: int = 2
    # A listing filtered by a key that its rows share, whose rows wait for the end of the report.
    filtered: int = 1_000_000
    few_filtered: int = 10_000
    # A listing held to so many ids, each of which the service answers: as many as one argument of
    # the command can name.
    held_ids: int = 3000
    # Each task has a plan of its own, and each plan one protection: n + 1 report reads.
    plans: int = 1000
    few_plans: int = 100
    # A vault's name, in characters: words, of which the formatted table puts two on each line,
    # and then a single word of half the name.
    wide_cell: int = 1_000_000
    narrow_cell: int = 100_000
    idle_seconds: int = 10
    log_rows: int = 100_000
    few_log_rows: int = 1000
    # A managed machine's plan for export plan, and one so small that its peak is the program's own.
    plan_bytes: int = 30_000_000
    small_plan_bytes: int = 1000
    # System reports for sysinfo, in MiB.
    report_mib: int = 256
    small_report_mib: int = 1
    # A line of a batch, in bytes: one just under the bound of a line and of its file, and one of a
    # size that a person writes.
    long_line: int = 4 * 2**20 - 64
    short_line: int = 4000
    # A backup whose --include is followed by so many further words, which the line places and
    # shows each: as many as a line may have, with room for the rest of the command; and a tenth
    # of it, which the longer is held to.
    long_words: int = 60_000
    few_long_words: int = 6000
    # A backup into an archive of so many backups, which the command reads before it sends its
    # plan, to tell the backup that it makes from those.
    backups: int = 10_000
    many_backups: int = 1_000_000


MEASURED = Sizes()
# Every work run once, small, to see that it prints all its rows: a check for CI, which times
# nothing. The machines are asked for in several pages at once, as in the measured run.
SMOKE = Sizes(rows=100, more_rows=1000, slots=10, few_slots=5, files=100, many_files=1000,
              machines=1000, more_machines=2000, many_machines=3000, hostile_rows=1000, few_hostile_rows=100,
              filtered=1000, few_filtered=100, held_ids=100, plans=10, few_plans=5, wide_cell=10_000,
              narrow_cell=1000, idle_seconds=0, log_rows=1000, few_log_rows=10,
              plan_bytes=100_000, small_plan_bytes=1000, report_mib=2, small_report_mib=1,
              long_line=100_000, short_line=4000, long_words=1000, few_long_words=100, backups=100,
              many_backups=1000)
# How the rows of prepared_replies.cpp begin.
ROW = re.compile(rb"^(vault-|Backing up|Created backup: |slot-|tape-|drive-|pool-|library-|5E6C1A00-|/srv/file-|task-|plan-|wide-cell)",
                 re.MULTILINE)
# How the rows of a saved log begin.
EVENT = re.compile(rb"<event ")
PLAN_ID = "AC000000-0000-0000-0000-0000000000A1"
# The activity that the hostile service answers first, and the refusal of its second.
HOSTILE_ID = "AC000000-0000-0000-0000-000000000001"
# The library of the slots of the filtered listing.
FILTERED_LIBRARY = "1B0A0000-0000-4000-8000-000000000001"
# The pool of the tapes of the filtered listing of tapes.
FILTERED_POOL = "9B0A0000-0000-4000-8000-000000000002"
# The listings held to a filter that every row of their service keeps, each timed beside the same
# listing unfiltered: the name of its works, the service's mode, the words, the filter and the
# sizes. The tasks look up their plan's name, a report of its own, for each row, and are timed at
# the few rows alone: a million would take a minute a run.
BOTH = ("few", "many")
HELD = (
    ("slots", "free_slots", ["tape_slots"], f"--filter_library={FILTERED_LIBRARY}", BOTH),
    ("tapes", "tapes", ["tapes"], f"--filter_pool={FILTERED_POOL}", BOTH),
    ("drives", "drives", ["tape_drives"], f"--filter_library={FILTERED_LIBRARY}", BOTH),
    ("tasks", "plan_tasks", ["tasks"], f"--filter_plan_guid={HOSTILE_ID}", ("few",)),
)
HOSTILE_REFUSAL = (f"Asked for the activity whose ID is '{HOSTILE_ID}', the service answered with "
                   "one whose ID is 'AC000000-0000-0000-0000-000000000002'.").encode()
# How each protection of the plan begins in the file.
PROTECTION = re.compile(rb'"protection-')
# Each line of 1 KiB of a system report begins so.
REPORT_LINE = re.compile(rb"^line-", re.MULTILINE)
# The most time that each 1,000 files of a large folder may add to its listing, in floors: what
# they added before the children of a folder were held to one each (see bench/README.md).
CONTENT_FLOORS = 0.33
# What a backup into an archive of 10,000 backups may take, in floors, and what each 1,000 backups
# more may add: the command reads every backup of the archive before it sends its plan, as a
# listing of them reads them, and keeps of each what tells it apart, in a memory that does not
# grow with them. At a load of 9 to 11 on 15 cores they took 11.2 floors, and 0.97 floors a 1,000
# more, most of it the bench service's own: 1.3 s of the client's CPU for a million backups, of
# 4.0 s in all.
BACKUP_FLOORS = 16
BACKUP_FLOORS_A_1000 = 1.5
# What a listing whose hold must know the keys that it has seen may keep for each row, in bytes.
BYTES_A_KEY = 16
# The peaks of two runs of one command differ by up to so much, and those of a short run and a long
# one that keep nothing a row by as much again (see bench/README.md).
MEMORY_NOISE_MB = 1
# Each work is timed in pairs with the floor, the two in turn: at least so many pairs, and more
# until it has run for so long.
PAIRS = (5, 21)
# A work timed beside its twin, or beside the works that its figure is less of, moves by a tenth
# over 5 pairs of half a second, and single pairs of 10,000 rows by a fifth; single pairs of a
# million rows read 0.83 to 1.26, so that the median of 11 moved by 0.12 between runs: at least so
# many turns, and up to so many while it has run for less than SECONDS_A_WORK.
PAIRED = (41, 101)
SECONDS_A_WORK = 3
# A start alone differs from the floor by so little that where the scheduler puts it matters more:
# at each exec it moves the program to the idlest CPU, which on this machine has to be woken first,
# and the wait varies run by run. Such a work is timed with its floor on one CPU.
ONE_CPU_PAIRS = (5, 201)
# Runs of one command on three threads differ in their peaks by up to 0.8 MB, by how much of each
# thread's heap they happen to touch: a work held to within MEMORY_NOISE_MB of another takes the
# least of so many runs.
MEMORY_RUNS = 3
# What a listing over TLS may take beyond the same listing over the local socket and a bare
# handshake with the same service, in floors: the client's own TLS code, and the loading of libssl.
TLS_FLOORS = 0.5
# The listings held to ids alone, each timed held to every row of its service, by id, beside the
# same listing unfiltered: the name of its works, the service's mode, the words and how the ids of
# the service's rows begin (their numbers follow, in twelve digits).
HELD_BY_IDS = (
    ("activities", "lists", ["activities"], "AC000000-0000-0000-0000-"),
    ("pools", "pools", ["tape_pools"], "9B0A0000-0000-4000-8000-"),
    ("libraries", "libraries", ["tape_libraries"], "1B0A0000-0000-4000-8000-"),
)
# A listing that holds its rows to a filter, or until its report has ended, may take so many
# times as long as the same listing unfiltered, the two timed in pairs.
HELD_AGAINST_STREAMED = 1.10
# What a listing held to its ids may take beyond the same listing unfiltered, in floors a 1,000
# ids: each id is read, sent in the request that asks for it, read by the service, and held. One
# argument names at most some 3,500 ids, so the hold is bounded by the ids, not by the rows.
HELD_IDS_FLOORS = 1
# A backup of a line of many words, against the same line of a tenth of them: each word is placed
# once, and each path that the service does not have is named in its warning by where it stands,
# so that ten times the words may take at most twelve times as long, as n + 1 report reads may.
# The earlier release (e6a4573b) took 10 times as long for the line of words, and 50 to 70 times
# where every tenth word held a password, as it searched each warning for every word kept back.
LONG_WORDS_TIMES = 12
# The peaks of those lines may be no more than the earlier release's, on the bench's machine: 48.4
# to 48.5 MB for the line of words, and 50.0 to 50.1 MB where every tenth word holds a password.
LONG_WORDS_MB = 49
LONG_PAIRS_MB = 51
# Above this load (of the last minute) the figures do not count.
BUSY_LOAD = 2


@dataclass
class Work:
    """A command, and what was measured of it."""

    command: list
    # How many rows it must print, so that doing less cannot pass for speed.
    rows: int = 0
    ms: float = 0
    cpu_ms: float = 0
    mb: float = 0
    # The median of the ratios of its time to the floor's, over its pairs.
    floors: float = 0
    # The file that holds its rows, for a command that prints none, and how each row begins there.
    output: Path = None
    pattern: re.Pattern = EVENT
    # The same command of the earlier release, where one is measured beside this one.
    earlier: "Work" = None
    # Timed with its floor on one CPU: a start alone, on one thread, or a turn of starts.
    one_cpu: bool = False
    # How many runs its peak is the least of.
    memory_runs: int = 1
    # What it must fail with, on its standard error, where it is to fail.
    refusal: bytes = None
    # What it must warn of, on its standard error, where it is to succeed with warnings.
    warning: bytes = None
    # Whether it is timed; one that is held only to its memory is not.
    timed: bool = True
    # Whether how it ends is checked: an earlier release may not refuse what this one refuses.
    judged: bool = True
    # What its environment has beyond ours.
    environment: dict = None
    # The floor that it is timed in pairs with, where that is not the floor of every work.
    floor: "Work" = None
    # Works run in each of its turns, each with its sign, whose times are added to its own there:
    # `beyond` is then the median over the turns of that sum, in floors of the same turn.
    terms: tuple = ()
    beyond: float = 0
    # Whether it is the twin of a work, run by the earlier release, which may not run all that this
    # one runs; and why it could not, where it could not: then it has no figures, and its row says
    # so, while the rest of the comparison goes on. A twin that runs, but in turns with one that
    # cannot, has its peak and no time.
    twin: bool = False
    failed: str = None
    untimed: str = None
    # The socket of the service that it alone is run against, among its twins, where it has one.
    socket: str = None
    # Of the floor of every work: the wall and CPU times of each of its runs beside a work, in ms.
    runs: list = field(default_factory=list)

    def fail(self, reason):
        """Marks a twin that cannot run: it has no figures, nor has any figure that rests on it."""
        self.failed = reason
        self.mb = math.nan
        self.leave_untimed(reason)

    def leave_untimed(self, reason):
        """Marks a twin that is not timed: its time, and every figure that rests on it, is none."""
        self.untimed = reason
        self.ms = self.cpu_ms = self.floors = self.beyond = math.nan
        print(f"the earlier release cannot run {shlex.join(self.command)}: {reason}",
              file=sys.stderr)

    def run_earlier(self, halvcmd, earlier_halvcmd):
        """Gives this work an earlier twin, which runs the earlier release's halvcmd."""
        command = [str(earlier_halvcmd) if part == str(halvcmd) else part for part in self.command]
        self.earlier = Work(command, self.rows, output=self.output, pattern=self.pattern,
                            one_cpu=self.one_cpu, memory_runs=self.memory_runs,
                            refusal=self.refusal, warning=self.warning, timed=self.timed,
                            judged=not self.refusal,
                            environment=self.environment, twin=True,
                            # A work timed beside its twin of this release is timed beside the
                            # earlier release's twin, where that has one.
                            floor=self.floor and (self.floor.earlier or self.floor))


@contextlib.contextmanager
def serve(programs, mode, socket, number):
    """Runs a service, and gives the lines that it prints."""
    command = [programs / "bench_service", mode, socket, str(number)]
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True) as run:
        yield (line.strip() for line in run.stdout)


def waits_to_write(pid):
    """Whether the process waits in a write: by the number of its system call (write or writev),
    or, where that may not be read, by the kernel's name of its wait."""
    try:
        return Path(f"/proc/{pid}/syscall").read_text().split()[0] in ("1", "20")
    except PermissionError:
        return Path(f"/proc/{pid}/wchan").read_text().strip() == "pipe_write"


def mapped_libraries(command, programs):
    """The shared libraries that the command maps, but the loader and the build's own files: read
    from its map while it waits at its first write, into a pipe that is full already."""
    reader, writer = os.pipe()
    os.set_blocking(writer, False)
    with contextlib.suppress(BlockingIOError):
        while True:
            os.write(writer, bytes(4096))
    os.set_blocking(writer, True)
    run = subprocess.Popen(command, stdout=writer, stderr=subprocess.DEVNULL)
    os.close(writer)
    try:
        deadline = time.monotonic() + 60
        while not waits_to_write(run.pid):
            if run.poll() is not None or time.monotonic() > deadline:
                sys.exit(f"{shlex.join(command)} has not waited to write.")
            time.sleep(0.001)
        maps = Path(f"/proc/{run.pid}/maps").read_text()
    finally:
        with os.fdopen(reader, "rb") as pipe:
            pipe.read()
        run.wait()
    own = programs.parent.resolve()
    libraries = []
    for line in maps.splitlines():
        fields = line.split(maxsplit=5)
        path = Path(fields[5]) if len(fields) == 6 else None
        if (path and ".so" in path.name and not path.name.startswith("ld-linux")
                and own not in path.resolve().parents and str(path) not in libraries):
            libraries.append(str(path))
    if not libraries:
        sys.exit(f"{shlex.join(command)} maps no library.")
    return libraries


def held_sizes(sizes, kept):
    """The sizes of a listing of HELD, each with its count of rows."""
    return [(size, count) for size, count in (("few", sizes.few_filtered), ("many", sizes.filtered))
            if size in kept]


def list_works(programs, folder, port, sizes):
    def halvcmd(*arguments):
        return [str(programs / "halvcmd"), *arguments]

    def batch(length):
        file = folder / f"batch{length}"
        file.write_text("list vaults\n" * length)
        return Work(halvcmd("run", "batch", f"--loc={file}"), VAULTS * length,
                    memory_runs=MEMORY_RUNS)

    def line_of(length):
        """A batch of one line of `length` bytes: a filter of the vaults' type written as blanks,
        which the command reads whole and then lets every vault through."""
        file = folder / f"line{length}"
        command = "list vaults --filter_type="
        file.write_text(command + "\t" * (length - len(command) - 1) + "\n")
        return Work(halvcmd("run", "batch", f"--loc={file}"), VAULTS, memory_runs=MEMORY_RUNS,
                    timed=False)

    activities = halvcmd("list", "activities", "--output=raw")
    slots = halvcmd("list", "tape_slots", "--output=raw")
    machines = halvcmd("list", "vms", "--output=raw")
    content = halvcmd("list", "content", "--output=raw", "--loc=/srv/vault", "--arc=docs",
                      "--content_path=/srv", "--recreate_archive_meta=false")
    tasks = halvcmd("list", "tasks", "--output=raw")
    backup = halvcmd("backup", "file", "--include=/etc", "--loc=/srv/backups", "--arc=system")
    plans = halvcmd("list", "plans", "--output=raw")

    def long_backup(words, pairs=False):
        """A backup of /etc and of so many further words of its --include, paths that the
        service does not have, into an archive whose name the line keeps back from its option's
        name on (`x--password=*`); with `pairs`, every tenth word holds a secret's name and a
        password, which the line keeps back (`/srv/word-10 password=*`). It warns of each path,
        as the line shows it, and backs up /etc."""
        def word(number):
            return f"/srv/word-{number}" + (" password=pw" if pairs and number % 10 == 0 else "")
        last = ("Failed to resolve item '/srv/word-%d%s'." %
                (words, " password=*" if pairs and words % 10 == 0 else "")).encode()
        return served("long backup",
                      halvcmd("backup", "file", "--include=/etc",
                              *(word(number) for number in range(1, words + 1)),
                              "--loc=/srv/backups", "--arc=x--password=pw"),
                      1, MEMORY_RUNS, warning=last)

    def served(socket, command, rows, memory_runs=1, **more):
        return Work(["env", f"HALVANE_SOCKET={folder / socket}", *command], rows,
                    memory_runs=memory_runs, socket=socket, **more)

    hostile = halvcmd("list", "activities", "--output=raw", f"--filter_guid={HOSTILE_ID}")

    def held_works():
        """Each listing of HELD, filtered and unfiltered, of the few rows and of the many. The
        filtered ones of the slots are held to their memory too."""
        works = {}
        for name, _, words, option, kept in HELD:
            unfiltered = halvcmd("list", *words, "--output=raw")
            runs = MEMORY_RUNS if name == "slots" else 1
            for size, count in held_sizes(sizes, kept):
                socket = f"{size} filtered {name}"
                twin = works[f"{size} unfiltered {name}"] = served(socket, unfiltered, count)
                works[f"{size} filtered {name}"] = served(socket, [*unfiltered, option], count, runs,
                                                          floor=twin)
        return works

    def held_by_ids():
        """Each listing of HELD_BY_IDS, held to every id of its service and unfiltered."""
        works = {}
        for name, _, words, prefix in HELD_BY_IDS:
            unfiltered = halvcmd("list", *words, "--output=raw")
            twin = works[f"unheld {name}"] = served(f"held {name}", unfiltered, sizes.held_ids)
            works[f"held {name}"] = served(f"held {name}",
                                           [*unfiltered, f"--filter_guid={every_id(prefix)}"],
                                           sizes.held_ids, floor=twin)
        return works

    # The floor of help: an empty program that starts with the libraries that help maps.
    help_floor = Work([str(programs / "empty_program")], one_cpu=True, timed=False,
                      environment={"LD_PRELOAD": ":".join(mapped_libraries(halvcmd("help"),
                                                                           programs))})
    vaults = Work(halvcmd("list", "vaults"), VAULTS)
    handshake = Work([str(programs / "handshake"), str(port)])
    handshake_start = Work([str(programs / "handshake"), "--start"])

    def every_id(prefix):
        """Every row of a service of HELD_BY_IDS by its id, in one argument of at most 128 kB."""
        return ",".join(f"{prefix}{number:012X}" for number in range(1, sizes.held_ids + 1))
    return {
        "floor": Work([str(programs / "floor")]),
        "help floor": help_floor,
        "help": Work(halvcmd("help"), one_cpu=True, floor=help_floor),
        "vaults": vaults,
        # A bare handshake with the same service, and the start of the program that makes it.
        "handshake": handshake,
        "handshake start": handshake_start,
        # Its figure is what it takes beyond the same listing over the local socket and a bare
        # handshake, each turn of it running all four: a handshake's spread between runs is more
        # than half a floor, which timing each apart would add to the figure.
        # The turns run on one CPU, as help's do: the four starts of a turn would each wait for
        # an idle CPU to wake, by more than the row's room.
        "tls": Work(halvcmd("list", "vaults", f"--host=127.0.0.1:{port}"), VAULTS, one_cpu=True,
                    terms=((-1, vaults), (-1, handshake), (1, handshake_start))),
        "rows": Work(activities, sizes.rows),
        "more rows": served("large", activities, sizes.more_rows),
        "slots": served("slots", slots, sizes.slots, MEMORY_RUNS),
        "few slots": served("few slots", slots, sizes.few_slots, MEMORY_RUNS),
        "first hostile": served("first hostile", hostile, 0, refusal=HOSTILE_REFUSAL),
        "few hostile": served("few hostile", hostile, 0, MEMORY_RUNS, refusal=HOSTILE_REFUSAL,
                              timed=False),
        "hostile": served("hostile", hostile, 0, MEMORY_RUNS, refusal=HOSTILE_REFUSAL),
        # Each filtered listing is timed in pairs with its unfiltered twin, of the same service.
        **held_works(),
        **held_by_ids(),
        "machines": served("vms", machines, sizes.machines),
        "many machines": served("many vms", machines, sizes.many_machines, timed=False),
        "more machines": served("more vms", machines, sizes.more_machines),
        "content": served("content", content, sizes.files, MEMORY_RUNS),
        "more content": served("more content", content, sizes.many_files, MEMORY_RUNS),
        "wide": served("wide", halvcmd("list", "vaults"), sizes.wide_cell // 40 + 1),
        "narrow": served("narrow", halvcmd("list", "vaults"), sizes.narrow_cell // 40 + 1),
        "tasks": served("plans", tasks, sizes.plans),
        "few tasks": served("few plans", tasks, sizes.few_plans),
        "plans": served("plans", plans, sizes.plans),
        "few plans": served("few plans", plans, sizes.few_plans),
        # Each run adds a backup to the archive, a part in 10,000 of the smaller.
        "backup": served("backups", backup, 1, MEMORY_RUNS),
        "many backups": served("many backups", backup, 1, MEMORY_RUNS),
        "short batch": batch(100),
        "batch": batch(1000),
        "long line": line_of(sizes.long_line),
        "short line": line_of(sizes.short_line),
        # Each run adds a backup to the archive, as above.
        "long words": long_backup(sizes.long_words),
        "long pairs": long_backup(sizes.long_words, pairs=True),
        "few long words": long_backup(sizes.few_long_words),
        "few long pairs": long_backup(sizes.few_long_words, pairs=True),
    }


def log_work(programs, folder, name, activity, rows):
    """Saves the log of the activity that the service `name` has told."""
    file = folder / f"{name}.xml"
    command = ["env", f"HALVANE_SOCKET={folder / name}", str(programs / "halvcmd"), "get", "log",
               f"--id={activity}", f"--loc={file}"]
    return Work(command, rows, output=file, memory_runs=MEMORY_RUNS)


def measure_memory(work, folder, runs=None):
    """A child of ours would inherit our own peak, so the small `time` starts it. Each run must
    print all the rows."""
    if work.earlier:
        measure_memory(work.earlier, folder, runs)
    if work.failed:
        return
    report = folder / "peak"
    peaks = []
    for _ in range(runs or work.memory_runs):
        run = subprocess.run(["time", "--format=%M", f"--output={report}", *work.command],
                             check=False, capture_output=True, env=environment_of(work))
        rows = len(work.pattern.findall(work.output.read_bytes()) if work.output else
                   ROW.findall(run.stdout))
        # A work that is to be refused must fail with its refusal; any other must succeed, silently
        # or with the warning that it is to give.
        ended_as_told = (run.returncode == 1 and work.refusal in run.stderr if work.refusal else
                         run.returncode == 0 and (work.warning in run.stderr if work.warning else
                                                  not run.stderr))
        if work.judged and (not ended_as_told or rows != work.rows):
            if work.twin:
                first = run.stderr.decode(errors="replace").strip().split("\n", 1)[0]
                return work.fail(f"it ends with {run.returncode} and {rows} of {work.rows} rows" +
                                 (f", saying: {first}" if first else ""))
            sys.exit(f"{shlex.join(work.command)} printed {rows} rows.\n{run.stderr.decode()}")
        # `time` says first when the command has failed.
        peaks.append(int(report.read_text().split()[-1]) / 1024)
    work.mb = min(peaks)


@contextlib.contextmanager
def on_one_cpu(pinned):
    """Keeps this program, and so each program that it starts, on one CPU of those it may use."""
    allowed = os.sched_getaffinity(0)
    if pinned:
        os.sched_setaffinity(0, {max(allowed)})
    try:
        yield
    finally:
        os.sched_setaffinity(0, allowed)


def environment_of(work):
    return {**os.environ, **work.environment} if work.environment else None


def run_once(work, expected=0):
    """Gives the wall time and the CPU time of one run, in ms; it must end with `expected`, unless
    that is None, or the bench ends, with the first line of what the run said on its standard
    error."""
    command = work.command
    with tempfile.TemporaryFile() as said:
        started = time.perf_counter_ns()
        run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=said,
                               env=environment_of(work))
        _, ended, usage = os.wait4(run.pid, 0)
        wall = (time.perf_counter_ns() - started) / 1e6
        if expected is not None and os.waitstatus_to_exitcode(ended) != expected:
            said.seek(0)
            first = said.read().decode(errors="replace").strip().split("\n", 1)[0]
            sys.exit(f"{shlex.join(command)} has ended with {os.waitstatus_to_exitcode(ended)}" +
                     (f", saying: {first}" if first else "."))
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def status(work):
    """How the work must end: a refusal ends with 1."""
    if not work.judged:
        return None
    return 1 if work.refusal else 0


def measure_times(works, turns=None, floor=None):
    """Times each work in turn with the floor, so that both meet the same load; and the work of
    the earlier release, where there is one, in the same turns. `turns` bounds their number, where
    it is given, in place of the pairs of each work. The floor is `works["floor"]` unless it is
    given; its figures are those of all its runs beside works so far, in this call and before."""
    floor = floor or works["floor"]
    for name, work in works.items():
        if work is floor or not work.timed:
            continue
        own_floor = work.floor or floor
        print(f"timing {name}", file=sys.stderr)
        if work.earlier and not work.earlier.untimed:
            # A turn of the twin runs the twins of the terms: one that cannot run leaves it none.
            for _, term in work.terms:
                if term.earlier and term.earlier.failed:
                    work.earlier.leave_untimed(
                        f"it is timed with {shlex.join(term.earlier.command)}, which it cannot run")
                    break
            # So is one timed beside a twin of its own that cannot run.
            beside = work.earlier.floor
            if not work.earlier.untimed and beside and beside.twin and beside.failed:
                work.earlier.leave_untimed(
                    f"it is timed beside {shlex.join(beside.command)}, which it cannot run")
        each = [work, *([work.earlier] if work.earlier and not work.earlier.untimed else [])]
        pairs = turns or (PAIRED if work.terms else ONE_CPU_PAIRS if work.one_cpu else
                          PAIRED if work.floor else PAIRS)
        figures = {id(one): ([], [], [], []) for one in each}
        with on_one_cpu(work.one_cpu):
            run_once(own_floor), *(run_once(one, status(one)) for one in each)
            started = time.monotonic()
            while len(figures[id(work)][0]) < pairs[0] or (
                    len(figures[id(work)][0]) < pairs[1] and
                    time.monotonic() - started < SECONDS_A_WORK * len(each)):
                for one in each:
                    # The earlier release's twin of a work timed beside its own twin is timed beside
                    # the earlier twin of that, as its figure is the earlier release's own.
                    floor_wall, floor_cpu_ms = run_once(one.floor or floor)
                    wall, cpu = run_once(one, status(one))
                    # The earlier release's turn runs its own twin of each term, where it has one.
                    beyond = wall + sum(sign * run_once(term.earlier if one is work.earlier and
                                                        term.earlier else term)[0]
                                        for sign, term in work.terms)
                    ratios, walls, cpus, beyonds = figures[id(one)]
                    ratios.append(wall / floor_wall), beyonds.append(beyond / floor_wall)
                    walls.append(wall), cpus.append(cpu)
                    if (one.floor or floor) is floor and not work.one_cpu:
                        floor.runs.append((floor_wall, floor_cpu_ms))
        for one in each:
            ratios, walls, cpus, beyonds = figures[id(one)]
            one.floors, one.beyond = statistics.median(ratios), statistics.median(beyonds)
            one.ms, one.cpu_ms = statistics.median(walls), statistics.median(cpus)
    # The smoke times only works that have floors of their own, or run on one CPU.
    if floor.runs:
        floor.ms = statistics.median(wall for wall, _ in floor.runs)
        floor.cpu_ms = statistics.median(cpu for _, cpu in floor.runs)
    floor.floors = 1


def measure_lists(programs, folder, sizes, timed, earlier=None):
    """Measures the works of the listings. The small service, and those of the logs, serve them all
    throughout; each other service serves only while its own works are measured, so that no more
    than one large service holds its memory at a time."""
    # Each service that serves only its own works: its mode and its number, by its socket.
    own = {
        "large": ("lists", sizes.more_rows),
        "slots": ("slots", sizes.slots),
        "few slots": ("slots", sizes.few_slots),
        "vms": ("vms", sizes.machines),
        "more vms": ("vms", sizes.more_machines),
        "many vms": ("vms", sizes.many_machines),
        "content": ("content", sizes.files),
        "more content": ("content", sizes.many_files),
        "wide": ("wide", sizes.wide_cell),
        "narrow": ("wide", sizes.narrow_cell),
        "plans": ("plans", sizes.plans),
        "few plans": ("plans", sizes.few_plans),
        "backups": ("backup", sizes.backups),
        "many backups": ("backup", sizes.many_backups),
        "long backup": ("long_backup", 10),
        **{f"held {name}": (mode, sizes.held_ids) for name, mode, _, _ in HELD_BY_IDS},
        "first hostile": ("hostile", sizes.first_hostile_rows),
        "few hostile": ("hostile", sizes.few_hostile_rows),
        "hostile": ("hostile", sizes.hostile_rows),
        **{f"{size} filtered {name}": (mode, count)
           for name, mode, _, _, kept in HELD for size, count in held_sizes(sizes, kept)},
    }
    with (serve(programs, "lists", os.environ["HALVANE_SOCKET"], sizes.rows) as small,
          serve(programs, "logs", folder / "log", sizes.log_rows) as log,
          serve(programs, "logs", folder / "short_log", sizes.few_log_rows) as short_log):
        works = list_works(programs, folder, next(small), sizes)
        works["log"] = log_work(programs, folder, "log", next(log), sizes.log_rows)
        works["short log"] = log_work(programs, folder, "short_log", next(short_log),
                                      sizes.few_log_rows)
        if earlier:
            for name, work in works.items():
                # Only the works of halvcmd have twins; the floors and the handshake are shared.
                if str(programs / "halvcmd") in work.command:
                    work.run_earlier(programs / "halvcmd", earlier)
        # The works of each service, in the order of the first of them; those of the services
        # that serve throughout first.
        groups = {}
        for name, work in works.items():
            groups.setdefault(work.socket, {})[name] = work
        floor = works["floor"]
        for socket, group in groups.items():
            with (serve(programs, own[socket][0], folder / socket, own[socket][1]) if socket else
                  contextlib.nullcontext()) as service:
                if service:
                    next(service)
                for work in group.values():
                    # The smoke runs each work once.
                    measure_memory(work, folder, None if timed else 1)
                if timed:
                    measure_times(group, floor=floor)
                else:
                    # The smoke times one turn of the works timed beside others, so that their
                    # turns run.
                    measure_times({name: work for name, work in group.items()
                                   if work.terms or work.floor}, turns=(1, 1), floor=floor)
    return works


def measure_following(programs, folder, sizes):
    """Gives the CPU time, and how long after the activity the program ended, in ms."""
    socket = folder / "idle"
    with serve(programs, "idle", socket, sizes.idle_seconds) as told:
        command = [programs / "halvcmd", "wait", "object", f"--id={next(told)}"]
        run = subprocess.Popen(command, env={**os.environ, "HALVANE_SOCKET": socket},
                               stdout=subprocess.DEVNULL)
        _, run.returncode, usage = os.wait4(run.pid, 0)
        ended = time.time_ns()
        if run.returncode:
            sys.exit("Following the activity has failed.")
        return (usage.ru_utime + usage.ru_stime) * 1000, (ended - int(next(told))) / 1e6


def measure_plan_export(programs, folder, sizes, earlier=None):
    """Gives the peaks of exporting the large plan and the small one, and the large one's size."""
    works, size = {}, 0
    for name, length in (("plan", sizes.plan_bytes), ("small plan", sizes.small_plan_bytes)):
        socket = folder / name.replace(" ", "_")
        with serve(programs, "plan", socket, length) as told:
            protections, body = (int(figure) for figure in next(told).split())
            file = folder / f"{socket.name}.json"
            work = Work(["env", f"HALVANE_SOCKET={socket}", str(programs / "halvcmd"), "export",
                         "plan", f"--id={PLAN_ID}", f"--loc={file}"], protections, output=file,
                        pattern=PROTECTION)
            if earlier:
                work.run_earlier(programs / "halvcmd", earlier)
            measure_memory(work, folder)
            works[name] = work
            size = size or body
    return works["plan"], works["small plan"], size


def plan_rows(plan, small, size):
    body_mb = size / 2**20
    return [[f"export plan, a managed machine's plan of {size / 1e6:.0f} MB", "",
             against((plan.mb - small.mb) / body_mb, 8, "times the body more than 1 kB"), "", "",
             f"{plan.mb:.1f}"]]


def measure_report_download(programs, folder, sizes, earlier=None):
    """Gives the peaks of saving the large report and the small one, each downloaded."""
    works = {}
    for name, mebibytes in (("report", sizes.report_mib),
                            ("small report", sizes.small_report_mib)):
        socket = folder / name.replace(" ", "_")
        with serve(programs, "report", socket, mebibytes) as told:
            next(told)
            file = folder / f"{socket.name}.zip"
            work = Work(["env", f"HALVANE_SOCKET={socket}", str(programs / "halvcmd"), "sysinfo",
                         f"--loc={file}"], mebibytes * 1024, output=file, pattern=REPORT_LINE)
            if earlier:
                work.run_earlier(programs / "halvcmd", earlier)
            measure_memory(work, folder)
            file.unlink()
            works[name] = work
    return works["report"], works["small report"]


def report_rows(sizes, report, small):
    return [[f"sysinfo, a downloaded report of {sizes.report_mib} MiB", "",
             against(report.mb - small.mb, 20, f"MB more than {sizes.small_report_mib} MiB"), "",
             "", f"{report.mb:.1f}"]]


HEADER = ["Work", "Time / limit", "Peak memory / limit", "ms", "CPU ms", "MB"]


# The figure of a row that rests on a work that the earlier release cannot run.
CANNOT_RUN = "cannot run"


# How a figure beyond its limit is marked.
OVER = "OVER"


def against(figure, limit, unit):
    if math.isnan(figure):
        return CANNOT_RUN
    return f"{figure:.2f} / {limit} {unit}" + (f" {OVER}" if figure > limit else "")


def rows_over(table):
    """The titles of the rows of the table that have a figure beyond its limit."""
    return [row[0] for row in table[1:] if any(cell.endswith(f" {OVER}") for cell in row[1:])]


def verdict(table, loads):
    """What is said below the table, and the status that the run ends with: a row OVER fails it,
    unless the load of the last minute, before or after, was above BUSY_LOAD, where no figure
    counts."""
    over = rows_over(table)
    if max(loads) > BUSY_LOAD:
        said = [f"The machine is too busy: above a load of {BUSY_LOAD} these figures do not count."]
        if over:
            rows = "The row OVER fails" if len(over) == 1 else f"The {len(over)} rows OVER fail"
            said.append(f"{rows} nothing here: measure again on a quiet machine.")
        return said, 0
    if over:
        return [f"{OVER} on a quiet machine: " + "; ".join(over) + "."], 1
    return [], 0


def make_table(sizes, works, idle_cpu_ms, idle_delay_ms):
    floor, batch = works["floor"], works["batch"]
    rows, more_rows = works["rows"], works["more rows"]
    machines, more_machines = works["machines"], works["more machines"]
    more_content = works["more content"]

    def line(title, work, speed="", memory=""):
        if work.failed:
            speed, memory = CANNOT_RUN if speed else "", CANNOT_RUN
        times = [f"{work.ms:.1f}", f"{work.cpu_ms:.1f}"] if work.timed else ["", ""]
        return [title, speed, memory, *times, f"{work.mb:.1f}"]

    def beside(title, work, few, count):
        """A peak held to that of the same work of fewer rows."""
        return line(title, work, "", against(work.mb - few.mb, MEMORY_NOISE_MB,
                                              f"MB more than {count:,}"))

    def per_row(title, work, few, count, few_count, unit):
        """A peak that may grow with the rows by no more than a fingerprint of each key."""
        grown = (work.mb - few.mb) * 2**20 / (count - few_count)
        return line(title, work, "", against(grown, BYTES_A_KEY,
                                              f"bytes a{unit} more than {few_count:,}"))

    hostile, few_hostile = works["hostile"], works["few hostile"]
    first_hostile = works["first hostile"]
    filtered, few_filtered = works["many filtered slots"], works["few filtered slots"]
    bare_handshake = works["handshake"].floors - works["handshake start"].floors

    def held_rows(name, words, option, kept):
        """A listing held to a filter against the same unfiltered, at its sizes; the slots'
        peak against that of the few, too."""
        for size, count in held_sizes(sizes, kept):
            held = works[f"{size} filtered {name}"]
            yield line(f"list {words[0]} {option.split('=')[0]}, raw, {count:,} rows of it", held,
                       against(held.floors, HELD_AGAINST_STREAMED, "times unfiltered"),
                       against(held.mb, 32, "MB") if size == "many" else "")
        if name == "slots":
            yield beside(f"its peak beside that of {sizes.few_filtered:,} slots", filtered,
                         few_filtered, sizes.few_filtered)

    def held_by_ids(name, words):
        """A listing held to its ids against the same unfiltered, in floors a 1,000 ids."""
        held, twin = works[f"held {name}"], works[f"unheld {name}"]
        more = (held.floors - 1) * twin.floors * 1000 / sizes.held_ids
        return line(f"list {words[0]} --filter_guid, raw, {sizes.held_ids:,} ids, each answered",
                    held, against(more, HELD_IDS_FLOORS, "floors a 1,000 ids more than unfiltered"),
                    against(held.mb, 32, "MB"))

    def linear(title, work, few):
        """n + 1 report reads: ten times the rows take at most twelve times as long."""
        return line(title, work, against(work.floors / few.floors, 12, f"times {sizes.few_plans}"),
                    against(work.mb - few.mb, 2, f"MB more than {sizes.few_plans}"))

    def limited(title, work, floors, mb):
        return line(title, work, against(work.floors, floors, "floors"),
                    against(work.mb, mb, "MB"))

    return [
        HEADER,
        line("the floor", floor),
        line("the floor of help, an empty program on its libraries", works["help floor"]),
        line("help, against its floor", works["help"],
             against(works["help"].floors, 1.15, "floors of help"), against(works["help"].mb, 16, "MB")),
        limited("list vaults, 10 vaults, local socket", works["vaults"], 2.5, 24),
        line("the same over TLS", works["tls"],
             against(works["tls"].beyond, TLS_FLOORS,
                     "floors more than local and a bare handshake"),
             against(works["tls"].mb, 28, "MB")),
        line("a bare handshake with the same service", works["handshake"],
             f"{bare_handshake:.2f} floors more than its start"),
        limited("list activities, raw, 10,000 rows", rows, 8, 20),
        line("the same, 100,000 rows", more_rows,
             against(more_rows.floors / rows.floors, 10, "times"),
             against(more_rows.mb, 20, "MB")),
        line(f"list activities, one id asked, {sizes.first_hostile_rows} rows answered",
             first_hostile),
        line(f"the same, {sizes.hostile_rows:,} rows answered", hostile,
             against(hostile.floors / first_hostile.floors, 2,
                     f"times {sizes.first_hostile_rows} rows"),
             against(hostile.mb, 32, "MB")),
        beside(f"its peak beside that of {sizes.few_hostile_rows:,} rows answered", hostile, few_hostile,
               sizes.few_hostile_rows),
        *(held_by_ids(name, words) for name, _, words, _ in HELD_BY_IDS),
        *(row for name, _, words, option, kept in HELD
          for row in held_rows(name, words, option, kept)),
        limited(f"list content, raw, a folder of {sizes.files:,} files", works["content"], 8, 20),
        line(f"the same, {sizes.many_files:,} files", more_content,
             against((more_content.floors - works["content"].floors) * 1000 /
                     (sizes.many_files - sizes.files), CONTENT_FLOORS, "floors a 1,000 files"),
             against(more_content.mb, 20, "MB")),
        beside(f"its peak beside that of {sizes.files:,} files", more_content, works["content"],
               sizes.files),
        line("run batch, 1,000 times list vaults", batch,
             against(batch.floors / 1000, 1, "floor a line"),
             against(batch.mb - works["short batch"].mb, MEMORY_NOISE_MB, "MB more than 100")),
        line(f"run batch, a line of {sizes.long_line / 2**20:.0f} MiB", works["long line"], "",
             against((works["long line"].mb - works["short line"].mb) /
                     (sizes.long_line / 2**20), 5,
                     f"times the line more than a line of {sizes.short_line // 1000} kB")),
        *(line(title, works[name],
               against(works[name].floors / works[f"few {name}"].floors, LONG_WORDS_TIMES,
                       f"times {sizes.few_long_words:,} words"),
               against(works[name].mb, limit, "MB"))
          for name, title, limit in (
              ("long words", f"backup file, --include=/etc and {sizes.long_words:,} further "
                             "words, then --arc=x--password=pw", LONG_WORDS_MB),
              ("long pairs", "the same, every tenth word a secret's name and its value",
               LONG_PAIRS_MB))),
        line(f"list tape_slots, {sizes.slots:,} slots holding tapes", works["slots"],
             against(works["slots"].floors / sizes.slots, 0.25, "floors a slot"),
             against(works["slots"].mb - works["few slots"].mb, MEMORY_NOISE_MB,
                     f"MB more than {sizes.few_slots}")),
        limited(f"list vms, raw, {sizes.machines:,} machines in 100 pages", machines, 8, 20),
        line(f"the same, {sizes.more_machines:,} machines", more_machines,
             against(more_machines.floors / machines.floors, 12, "times"),
             against(more_machines.mb, 20, "MB")),
        line(f"the same, {sizes.many_machines:,} machines", works["many machines"], "",
             against(works["many machines"].mb, 32, "MB")),
        per_row(f"its peak beside that of {sizes.machines:,} machines", works["many machines"],
                machines, sizes.many_machines, sizes.machines, " machine"),
        limited(f"backup file, into an archive of {sizes.backups:,} backups", works["backup"],
                BACKUP_FLOORS, 20),
        line(f"the same, {sizes.many_backups:,} backups", works["many backups"],
             against((works["many backups"].floors - works["backup"].floors) * 1000 /
                     (sizes.many_backups - sizes.backups), BACKUP_FLOORS_A_1000, "floors a 1,000 backups"),
             against(works["many backups"].mb, 20, "MB")),
        beside(f"its peak beside that of {sizes.backups:,} backups", works["many backups"],
               works["backup"], sizes.backups),
        line(f"list vaults, a name of {sizes.wide_cell // 1_000_000} MB", works["wide"],
             against(works["wide"].floors / works["narrow"].floors, 12,
                     f"times {sizes.narrow_cell // 1000} KB"),
             against(works["wide"].mb, 32, "MB")),
        line(f"get log, {sizes.log_rows:,} rows", works["log"], "",
             against(works["log"].mb - works["short log"].mb, MEMORY_NOISE_MB,
                     f"MB more than {sizes.few_log_rows:,}")),
        *(linear(f"list {name}, {sizes.plans:,} rows with a plan each", works[name],
                 works[f"few {name}"]) for name in ("tasks", "plans")),
        [f"following an idle activity for {sizes.idle_seconds} s", against(idle_cpu_ms, 50, "ms of CPU")],
        ["its end, after the activity's", against(idle_delay_ms, 50, "ms")],
    ]


def print_table(table):
    widths = [max(len(row[column]) for row in table if column < len(row))
              for column in range(len(table[0]))]
    for row in table:
        print("  ".join(cell.ljust(width) for cell, width in zip(row, widths)).rstrip())


def load():
    """The load of the last minute, as the kernel tells it."""
    return float(Path("/proc/loadavg").read_text().split()[0])


def smoke(programs, folder):
    """Runs every work once at the small sizes, and says how many rows each printed."""
    started = time.monotonic()
    works = measure_lists(programs, folder, SMOKE, timed=False)
    measure_following(programs, folder, SMOKE)
    plan, small_plan, _ = measure_plan_export(programs, folder, SMOKE)
    report, small_report = measure_report_download(programs, folder, SMOKE)
    works.update({"plan": plan, "small plan": small_plan, "report": report,
                  "small report": small_report})
    del works["floor"], works["help floor"]
    for name, work in works.items():
        print(f"{name}: {work.rows:,} rows")
    print("following an idle activity: ended")
    print(f"\n{len(works) + 1} works ran once, each with all its rows, in "
          f"{time.monotonic() - started:.1f} s; no time was held to a limit.")


def earlier_figures(table, earlier_table):
    """Adds to each row of the table the figures of time and memory of the earlier release: those
    held to a limit, or where it cannot run; a figure of no limit is of a work that both share,
    such as the bare handshake."""
    table[0] = [*table[0], "Earlier time", "Earlier MB"]
    for row, earlier in zip(table[1:], earlier_table[1:]):
        figures = [cell.split(" / ")[0] if " / " in cell or cell == CANNOT_RUN else ""
                   for cell in earlier[1:3]]
        row[len(row):] = [""] * (len(HEADER) - len(row)) + figures
    return table


# What may be measured alone, in place of the whole table.
ONLY = ("export_plan", "sysinfo", "--smoke")


def read_arguments(arguments):
    """What the arguments ask to measure alone, if anything, and the halvcmd of the earlier
    release to measure beside, if one is named; refuses an argument that it does not know, before
    anything runs."""
    beside = [argument for argument in arguments if argument.startswith("--beside=")]
    rest = [argument for argument in arguments if argument not in beside]
    if len(rest) > 1 or (rest and rest[0] not in ONLY):
        sys.exit(f"Not known: {shlex.join(rest)}. The bench takes one of {', '.join(ONLY)}, "
                 "and --beside=<folder>, or nothing.")
    only = rest[0] if rest else None
    if not beside:
        return only, None
    folder = beside[-1].removeprefix("--beside=")
    if len(beside) > 1 or not folder:
        sys.exit("--beside names one folder: that of an earlier release's halvcmd.")
    if only == "--smoke":
        sys.exit("--smoke measures nothing, so it is run beside no earlier release.")
    earlier = Path(folder).resolve() / "halvcmd"
    if not earlier.is_file() or not os.access(earlier, os.X_OK):
        sys.exit(f"--beside={folder}: there is no halvcmd in that folder to run.")
    return only, earlier


def main(programs, only, earlier):
    """Measures, prints the table, and gives the status that the run ends with."""
    loads = [load()]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        # Nothing reads or writes the user's own settings.
        os.environ.update(HOME=name, HALVANE_CONFIG_DIR=name, XDG_RUNTIME_DIR=name,
                          HALVANE_SOCKET=str(folder / "small"),
                          HALVANE_OBSCURER_KEY=secrets.token_hex(8))
        if only == "--smoke":
            smoke(programs, folder)
            return 0
        # The earlier release's twin of each work, with the floor and the service of this one.
        mine, theirs = [HEADER], [HEADER]
        measured = {}
        if only not in ("export_plan", "sysinfo"):
            works = measure_lists(programs, folder, MEASURED, timed=True, earlier=earlier)
            measured.update(works)
            following = measure_following(programs, folder, MEASURED)
            mine = make_table(MEASURED, works, *following)
            if earlier:
                theirs = make_table(MEASURED, {name: work.earlier or work
                                               for name, work in works.items()}, 0, 0)
                theirs[-2:] = [[], []]
        if only != "sysinfo":
            plan, small, size = measure_plan_export(programs, folder, MEASURED, earlier)
            measured.update({"plan": plan, "small plan": small})
            mine += plan_rows(plan, small, size)
            if earlier:
                theirs += plan_rows(plan.earlier, small.earlier, size)
        if only != "export_plan":
            report, small = measure_report_download(programs, folder, MEASURED, earlier)
            measured.update({"report": report, "small report": small})
            mine += report_rows(MEASURED, report, small)
            if earlier:
                theirs += report_rows(MEASURED, report.earlier, small.earlier)
    loads.append(load())
    said, ending = verdict(mine, loads)
    print_table(earlier_figures(mine, theirs) if earlier else mine)
    for name, work in measured.items():
        if work.earlier and work.earlier.untimed:
            reason = work.earlier.untimed.rstrip(".")
            print(f"The earlier release cannot run the work '{name}': {reason}.")
    print(f"\nLoad {loads[0]:.2f} before and {loads[1]:.2f} after, on {os.cpu_count()} cores.")
    for line in said:
        print(line)
    return ending


if __name__ == "__main__":
    # "export_plan" and "sysinfo" measure that row alone; "--smoke" runs every work once, small;
    # "--beside=<folder>" measures the halvcmd of that folder, an earlier release's, beside.
    sys.exit(main(Path(sys.argv[1]).resolve(), *read_arguments(sys.argv[2:])))
