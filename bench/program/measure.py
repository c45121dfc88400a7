"""Measures halvcmd against its limits, and prints the table. See bench/README.md."""

import contextlib
import os
import re
import secrets
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

VAULTS = 10
SLOTS = 1000
FILES = 10_000
FEW_SLOTS = 100
MACHINES = 10_000
MORE_MACHINES = 100_000
# Each task has a plan of its own, and each plan one protection: n + 1 report reads.
PLANS = 1000
FEW_PLANS = 100
# A vault's name, in characters: words, of which the formatted table puts two on each line, and
# then a single word of half the name.
WIDE_CELL = 1_000_000
NARROW_CELL = 100_000
IDLE_SECONDS = 10
LOG_ROWS = 100_000
FEW_LOG_ROWS = 1000
# How the rows of prepared_replies.cpp begin.
ROW = re.compile(rb"^(vault-|Backing up|slot-|5E6C1A00-|/srv/file-|task-|plan-|wide-cell)",
                 re.MULTILINE)
# How the rows of a saved log begin.
EVENT = re.compile(rb"<event ")
# A managed machine's plan for export plan, and one so small that its peak is the program's own.
PLAN_BYTES = 30_000_000
SMALL_PLAN_BYTES = 1000
PLAN_ID = "AC000000-0000-0000-0000-0000000000A1"
# How each protection of the plan begins in the file.
PROTECTION = re.compile(rb'"protection-')
# System reports for sysinfo, in MiB, each of lines of 1 KiB that begin so.
REPORT_MIB = 256
SMALL_REPORT_MIB = 1
REPORT_LINE = re.compile(rb"^line-", re.MULTILINE)
# The peaks of two runs of one command differ by up to so much.
MEMORY_NOISE_MB = 0.5
# Each work is timed in pairs with the floor, the two in turn: at least so many pairs, and more
# until it has run for so long.
PAIRS = (5, 21)
SECONDS_A_WORK = 3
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


@contextlib.contextmanager
def serve(programs, mode, socket, number):
    """Runs a service, and gives the lines that it prints."""
    command = [programs / "bench_service", mode, socket, str(number)]
    with subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True) as run:
        yield (line.strip() for line in run.stdout)


def list_works(programs, folder, port):
    def halvcmd(*arguments):
        return [str(programs / "halvcmd"), *arguments]

    def batch(length):
        file = folder / f"batch{length}"
        file.write_text("list vaults\n" * length)
        return Work(halvcmd("run", "batch", f"--loc={file}"), VAULTS * length)

    activities = halvcmd("list", "activities", "--output=raw")
    slots = halvcmd("list", "tape_slots", "--output=raw")
    machines = halvcmd("list", "vms", "--output=raw")
    content = halvcmd("list", "content", "--output=raw", "--loc=/srv/vault", "--arc=docs",
                      "--content_path=/srv", "--recreate_archive_meta=false")
    tasks = halvcmd("list", "tasks", "--output=raw")
    plans = halvcmd("list", "plans", "--output=raw")

    def served(socket, command, rows):
        return Work(["env", f"HALVANE_SOCKET={folder / socket}", *command], rows)

    return {
        "floor": Work([str(programs / "floor")]),
        "help": Work(halvcmd("help")),
        "vaults": Work(halvcmd("list", "vaults"), VAULTS),
        "tls": Work(halvcmd("list", "vaults", f"--host=127.0.0.1:{port}"), VAULTS),
        "rows": Work(activities, 10_000),
        "more rows": Work(["env", f"HALVANE_SOCKET={folder / 'large'}", *activities], 100_000),
        "slots": Work(["env", f"HALVANE_SOCKET={folder / 'slots'}", *slots], SLOTS),
        "few slots": Work(["env", f"HALVANE_SOCKET={folder / 'few slots'}", *slots], FEW_SLOTS),
        "machines": Work(["env", f"HALVANE_SOCKET={folder / 'vms'}", *machines], MACHINES),
        "more machines": Work(["env", f"HALVANE_SOCKET={folder / 'more vms'}", *machines],
                              MORE_MACHINES),
        "content": Work(["env", f"HALVANE_SOCKET={folder / 'content'}", *content], FILES),
        "wide": served("wide", halvcmd("list", "vaults"), WIDE_CELL // 40 + 1),
        "narrow": served("narrow", halvcmd("list", "vaults"), NARROW_CELL // 40 + 1),
        "tasks": served("plans", tasks, PLANS),
        "few tasks": served("few plans", tasks, FEW_PLANS),
        "plans": served("plans", plans, PLANS),
        "few plans": served("few plans", plans, FEW_PLANS),
        "short batch": batch(100),
        "batch": batch(1000),
    }


def log_work(programs, folder, name, activity, rows):
    """Saves the log of the activity that the service `name` has told."""
    file = folder / f"{name}.xml"
    command = ["env", f"HALVANE_SOCKET={folder / name}", str(programs / "halvcmd"), "get", "log",
               f"--id={activity}", f"--loc={file}"]
    return Work(command, rows, output=file)


def measure_memory(work, folder):
    """A child of ours would inherit our own peak, so the small `time` starts it."""
    report = folder / "peak"
    run = subprocess.run(["time", "--format=%M", f"--output={report}", *work.command],
                         check=True, capture_output=True)
    rows = len(work.pattern.findall(work.output.read_bytes()) if work.output else
               ROW.findall(run.stdout))
    if run.stderr or rows != work.rows:
        sys.exit(f"{shlex.join(work.command)} printed {rows} rows.\n{run.stderr.decode()}")
    work.mb = int(report.read_text()) / 1024


def run_once(command):
    """Gives the wall time and the CPU time of one run, in ms."""
    started = time.perf_counter_ns()
    run = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(run.pid, 0)
    wall = (time.perf_counter_ns() - started) / 1e6
    if status:
        sys.exit(f"{shlex.join(command)} has failed.")
    return wall, (usage.ru_utime + usage.ru_stime) * 1000


def measure_times(works):
    """Times each work in turn with the floor, so that both meet the same load."""
    floor, floor_ms, floor_cpu = works["floor"], [], []
    for name, work in works.items():
        if work is floor:
            continue
        print(f"timing {name}", file=sys.stderr)
        run_once(floor.command), run_once(work.command)
        ratios, walls, cpus, started = [], [], [], time.monotonic()
        while len(ratios) < PAIRS[0] or (len(ratios) < PAIRS[1] and
                                         time.monotonic() - started < SECONDS_A_WORK):
            floor_wall, floor_cpu_ms = run_once(floor.command)
            wall, cpu = run_once(work.command)
            ratios.append(wall / floor_wall)
            walls.append(wall), cpus.append(cpu)
            floor_ms.append(floor_wall), floor_cpu.append(floor_cpu_ms)
        work.floors = statistics.median(ratios)
        work.ms, work.cpu_ms = statistics.median(walls), statistics.median(cpus)
    floor.ms, floor.cpu_ms = statistics.median(floor_ms), statistics.median(floor_cpu)
    floor.floors = 1


def measure_lists(programs, folder):
    with (serve(programs, "lists", os.environ["HALVANE_SOCKET"], 10_000) as small,
          serve(programs, "lists", folder / "large", 100_000) as large,
          serve(programs, "slots", folder / "slots", SLOTS) as slots,
          serve(programs, "slots", folder / "few slots", FEW_SLOTS) as few_slots,
          serve(programs, "vms", folder / "vms", MACHINES) as machines,
          serve(programs, "vms", folder / "more vms", MORE_MACHINES) as more_machines,
          serve(programs, "logs", folder / "log", LOG_ROWS) as log,
          serve(programs, "logs", folder / "short_log", FEW_LOG_ROWS) as short_log,
          serve(programs, "content", folder / "content", FILES) as content,
          serve(programs, "wide", folder / "wide", WIDE_CELL) as wide,
          serve(programs, "wide", folder / "narrow", NARROW_CELL) as narrow,
          serve(programs, "plans", folder / "plans", PLANS) as plans,
          serve(programs, "plans", folder / "few plans", FEW_PLANS) as few_plans):
        works = list_works(programs, folder, port=next(small))
        for service in (large, slots, few_slots, machines, more_machines, content, wide, narrow,
                        plans, few_plans):
            next(service)
        works["log"] = log_work(programs, folder, "log", next(log), LOG_ROWS)
        works["short log"] = log_work(programs, folder, "short_log", next(short_log), FEW_LOG_ROWS)
        for work in works.values():
            measure_memory(work, folder)
        measure_times(works)
    return works


def measure_following(programs, folder):
    """Gives the CPU time, and how long after the activity the program ended, in ms."""
    socket = folder / "idle"
    with serve(programs, "idle", socket, IDLE_SECONDS) as told:
        command = [programs / "halvcmd", "wait", "object", f"--id={next(told)}"]
        run = subprocess.Popen(command, env={**os.environ, "HALVANE_SOCKET": socket},
                               stdout=subprocess.DEVNULL)
        _, run.returncode, usage = os.wait4(run.pid, 0)
        ended = time.time_ns()
        if run.returncode:
            sys.exit("Following the activity has failed.")
        return (usage.ru_utime + usage.ru_stime) * 1000, (ended - int(next(told))) / 1e6


def measure_plan_export(programs, folder):
    """Gives the peaks of exporting the large plan and the small one, and the large one's size."""
    works, size = {}, 0
    for name, length in (("plan", PLAN_BYTES), ("small plan", SMALL_PLAN_BYTES)):
        socket = folder / name.replace(" ", "_")
        with serve(programs, "plan", socket, length) as told:
            protections, body = (int(figure) for figure in next(told).split())
            file = folder / f"{socket.name}.json"
            work = Work(["env", f"HALVANE_SOCKET={socket}", str(programs / "halvcmd"), "export",
                         "plan", f"--id={PLAN_ID}", f"--loc={file}"], protections, output=file,
                        pattern=PROTECTION)
            measure_memory(work, folder)
            works[name] = work
            size = size or body
    return works["plan"], works["small plan"], size


def plan_rows(plan, small, size):
    body_mb = size / 2**20
    return [[f"export plan, a managed machine's plan of {size / 1e6:.0f} MB", "",
             against((plan.mb - small.mb) / body_mb, 8, "times the body more than 1 kB"), "", "",
             f"{plan.mb:.1f}"]]


def measure_report_download(programs, folder):
    """Gives the peaks of saving the large report and the small one, each downloaded."""
    works = {}
    for name, mebibytes in (("report", REPORT_MIB), ("small report", SMALL_REPORT_MIB)):
        socket = folder / name.replace(" ", "_")
        with serve(programs, "report", socket, mebibytes) as told:
            next(told)
            file = folder / f"{socket.name}.zip"
            work = Work(["env", f"HALVANE_SOCKET={socket}", str(programs / "halvcmd"), "sysinfo",
                         f"--loc={file}"], mebibytes * 1024, output=file, pattern=REPORT_LINE)
            measure_memory(work, folder)
            file.unlink()
            works[name] = work
    return works["report"], works["small report"]


def report_rows(report, small):
    return [[f"sysinfo, a downloaded report of {REPORT_MIB} MiB", "",
             against(report.mb - small.mb, 20, f"MB more than {SMALL_REPORT_MIB} MiB"), "", "",
             f"{report.mb:.1f}"]]


HEADER = ["Work", "Time / limit", "Peak memory / limit", "ms", "CPU ms", "MB"]


def against(figure, limit, unit):
    return f"{figure:.2f} / {limit} {unit}" + (" OVER" if figure > limit else "")


def make_table(works, idle_cpu_ms, idle_delay_ms):
    floor, batch = works["floor"], works["batch"]
    rows, more_rows = works["rows"], works["more rows"]
    machines, more_machines = works["machines"], works["more machines"]

    def line(title, work, speed="", memory=""):
        return [title, speed, memory, f"{work.ms:.1f}", f"{work.cpu_ms:.1f}", f"{work.mb:.1f}"]

    def linear(title, work, few):
        """n + 1 report reads: ten times the rows take at most twelve times as long."""
        return line(title, work, against(work.floors / few.floors, 12, f"times {FEW_PLANS}"),
                    against(work.mb - few.mb, 2, f"MB more than {FEW_PLANS}"))

    def limited(title, work, floors, mb):
        return line(title, work, against(work.floors, floors, "floors"),
                    against(work.mb, mb, "MB"))

    return [
        HEADER,
        line("the floor", floor),
        limited("help", works["help"], 1.3, 16),
        limited("list vaults, 10 vaults, local socket", works["vaults"], 2.5, 24),
        limited("the same over TLS", works["tls"], 5, 28),
        limited("list activities, raw, 10,000 rows", rows, 8, 20),
        line("the same, 100,000 rows", more_rows,
             against(more_rows.floors / rows.floors, 10, "times"),
             against(more_rows.mb, 20, "MB")),
        limited(f"list content, raw, a folder of {FILES:,} files", works["content"], 8, 20),
        line("run batch, 1,000 times list vaults", batch,
             against(batch.floors / 1000, 1, "floor a line"),
             against(batch.mb - works["short batch"].mb, MEMORY_NOISE_MB, "MB more than 100")),
        line(f"list tape_slots, {SLOTS:,} slots holding tapes", works["slots"],
             against(works["slots"].floors / SLOTS, 0.25, "floors a slot"),
             against(works["slots"].mb - works["few slots"].mb, MEMORY_NOISE_MB,
                     f"MB more than {FEW_SLOTS}")),
        limited(f"list vms, raw, {MACHINES:,} machines in 100 pages", machines, 8, 20),
        line(f"the same, {MORE_MACHINES:,} machines", more_machines,
             against(more_machines.floors / machines.floors, 12, "times"),
             against(more_machines.mb, 20, "MB")),
        line(f"list vaults, a name of {WIDE_CELL // 1_000_000} MB", works["wide"],
             against(works["wide"].floors / works["narrow"].floors, 12,
                     f"times {NARROW_CELL // 1000} KB"),
             against(works["wide"].mb, 32, "MB")),
        line(f"get log, {LOG_ROWS:,} rows", works["log"], "",
             against(works["log"].mb - works["short log"].mb, MEMORY_NOISE_MB,
                     f"MB more than {FEW_LOG_ROWS:,}")),
        *(linear(f"list {name}, {PLANS:,} rows with a plan each", works[name],
                 works[f"few {name}"]) for name in ("tasks", "plans")),
        [f"following an idle activity for {IDLE_SECONDS} s", against(idle_cpu_ms, 50, "ms of CPU")],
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


def main(programs, only):
    loads = [load()]
    with tempfile.TemporaryDirectory() as name:
        folder = Path(name)
        # Nothing reads or writes the user's own settings.
        os.environ.update(HOME=name, HALVANE_CONFIG_DIR=name, HALVANE_SOCKET=str(folder / "small"),
                          HALVANE_OBSCURER_KEY=secrets.token_hex(8))
        if only in ("export_plan", "sysinfo"):
            table = [HEADER]
        else:
            table = make_table(measure_lists(programs, folder),
                               *measure_following(programs, folder))
        if only != "sysinfo":
            table += plan_rows(*measure_plan_export(programs, folder))
        if only != "export_plan":
            table += report_rows(*measure_report_download(programs, folder))
    loads.append(load())
    print_table(table)
    print(f"\nLoad {loads[0]:.2f} before and {loads[1]:.2f} after, on {os.cpu_count()} cores.")
    if max(loads) > BUSY_LOAD:
        print(f"The machine is too busy: above a load of {BUSY_LOAD} these figures do not count.")


if __name__ == "__main__":
    # "export_plan" and "sysinfo" measure that row alone.
    main(Path(sys.argv[1]).resolve(), sys.argv[2] if len(sys.argv) > 2 else None)
