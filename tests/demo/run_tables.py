"""Runs the demo's tables of command lines through halvcmd against the sample service.

    run_tables.py --halvcmd <program> --service <sample service> [--jobs N]
                  [--calls <file> [--write-calls]] [--write-plain <file>]
                  [--contradict <how>]... [--choices <way>] [--plain <file>] <folder> [tables...]

Each file <NN>-<group>.txt of the folder is a table, run in name order against a fresh sample
service, in a temporary HOME of its own that holds a copy of the folder's files/. The format of a
table is described at the top of 10-files.txt. It fails when a line does not give what it expects,
when a command hangs, when an output names a place of the tests, when the service fails,
and when `help --full` lists a command that no table has a line for.

With --calls, the sample service tells after each line which calls the command made, and the run
fails when the file does not hold the table of them that it writes; --write-calls writes the file.

Each table then runs again, against a fresh service, with --async added to every line and the
values of the first run: whatever a line then ends with, its standard output may hold nothing but
the ids of activities, each alone on its line, for a script to read.

With --contradict, each table runs instead against a sample service whose answers contradict
themselves in that way (see the sample service), once for each way given. Then a line fails when
its command ends with 0 after a request that changes something while an answer contradicted
itself (unless every such answer came after the last change, and the output names both keys of
each, as a warning that refused it), and when it is refused, after an answer by key that contradicted what was asked, without
naming both keys of one (the one answered and the one instead), unless it fails as the table
expects it to. Each table runs first against a plain service, and each line then runs with the
values that it met there; the service then stops contradicting for a moment, to be brought to the
data that the plain run has after the line. Where the line asked for the changes that it asked for
in the plain run, they are taken for made; where it asked for none, as when a lookup refused, it
runs again, and must then give what its table expects; where it asked for some or others, a fresh
service takes every line so far as the plain run did. So every line is judged against
contradicting answers, and meets the data that it meets in the plain run.

With --choices, each table runs instead against a sample service that answers every change of the
disks' plan with another correct answer than its own, taking the choices that the disk manager has
its own way (see the sample service): every line must then give what its table expects, as in a
plain run, and ask for the same changes as it did there; the run fails too when no answer was
chosen otherwise at all.

--write-plain runs the tables against a plain service only, and writes what each line met there
to a file; --plain, with --contradict, reads that file instead of running them plainly again, so
that each way of contradicting can run apart over one plain run.
"""

import argparse
import concurrent.futures
import difflib
import json
import os
import pathlib
import re
import shlex
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time

# How long a command line, or the service's end, may take before it is taken for hung. Each takes
# a few seconds at most on a quiet machine, so that one at a load of sixty still ends in a small
# part of that: the bounds tell a hang from a busy machine, and leave how quick a line is to the
# bench.
HANG_LIMIT = 300
PORT_ATTEMPTS = 3
# Each of an activity's five steps, in milliseconds: no line watches an activity's progress, and the
# runs against contradicting answers run many lines again.
STEP_TIME = 30
TABLE_NAME = re.compile(r"^\d\d-[\w-]+\.txt$")
REFERENCE = re.compile(r"\$\{(=?)(\w+)\}")
# Any text that names a place in the project's tests, such as an error's source place.
TEST_PLACE = re.compile(r"(^|[^\w.-])tests/")
GUID = r"[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"
STARTED = re.compile(r"^Activity (" + GUID + r") has started\.$", re.MULTILINE)
# "@<file of HOME>:<text>" looks for the text in the file that the command has written.
FILE_CHECK = re.compile(r"^@([^:]+):(.*)$")
ALONE = re.compile(r"^(" + GUID + r")$", re.MULTILINE)
ONLY_IDS = re.compile(r"(" + GUID + r"\n)*")
# The sample service ends its account of the calls with this line.
END_OF_CALLS = "."
# What the sample service answers to SIGUSR2, as it turns its contradicting off and on again.
CONTRADICTING = {
    False: "Answers keep to what was asked.",
    True: "Answers contradict themselves.",
}
# What a service that contradicts itself tells of each item that it rewrote, among its calls.
# "asked" when the request held a key of the item, so that a refusal must name both items.
CONTRADICTED = re.compile(r"^(?:\w+: )?contradicted(, asked)?: (.*?): (.*) -> (.*)$")
# Calls that change something, by the interface and method that the record names. Every command
# message starts an activity; the disk manager's other calls only edit the plan that it holds for
# the client, until Perform or a task carries it out. A vault's reindexing, which a listing asks
# for first, only brings the service's knowledge of it up to date.
CHANGING_CALLS = {
    "MessageProcessor.Process",
    "MessageProcessor.Control",
    "DiskManager.Perform",
}
# Any other method whose name begins so changes something, but those of views, which only read,
# and those of the disk manager.
READING_INTERFACES = {"ViewManager", "DiskManager"}
CHANGING_VERBS = re.compile(
    r"^(Add|Apply|Attach|Cancel|Change|Create|Delete|Deploy|Detach|Edit|Eject|Mount|Move|Perform"
    r"|Register|Remove|Rename|Reset|Restore|Run|Set|Start|Stop|Unmount|Update|Write)"
)
CALL_NAME = re.compile(r"^(?:\w+: )?(\w+)\.(\w+) \(")

# What a sample service that takes its choices otherwise tells of each answer that it chose.
CHOSEN = re.compile(r"^(?:\w+: )?answered otherwise: (.*)$")

# Reads of a view's changes: a client asks again as often as the changes come in pieces, which
# depends on timing, so the record leaves them out.
TIMED_CALLS = re.compile(r"^(\w+: )?ViewManager\.(AcquireUpdates|ReadSubscription) ")


class Failure(Exception):
    pass


class Line:
    def __init__(self, table, number, text):
        self.where = f"{table.name}:{number}"
        fields = text.split("\t", 2)
        if len(fields) != 3:
            raise Failure(f"{self.where}: a line has three fields, split by tabs: {text!r}")
        self.command, status, self.expected = fields
        try:
            self.arguments = shlex.split(self.command)
        except ValueError as error:
            raise Failure(f"{self.where}: {error}: {self.command!r}")
        if not self.arguments or not status.isdigit():
            raise Failure(f"{self.where}: a line needs a command and a status: {text!r}")
        self.status = int(status)


def read_table(path):
    lines = []
    for number, text in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if text.strip() and not text.startswith("#"):
            lines.append(Line(path, number, text))
    return lines


def substitute(text, values, where):
    def value(match):
        if match.group(1):
            return match.group(0)
        name = match.group(2)
        if name not in values:
            raise Failure(f"{where}: ${{{name}}} has no value yet")
        return values[name]

    return REFERENCE.sub(value, text)


def pattern_of(expected):
    """A literal text in which ${=name} matches a word, and keeps it as ${name}."""
    parts = []
    last = 0
    for match in REFERENCE.finditer(expected):
        parts.append(re.escape(expected[last : match.start()]))
        parts.append(f"(?P<{match.group(2)}>[^\\s,;]+)")
        last = match.end()
    parts.append(re.escape(expected[last:]))
    return re.compile("".join(parts))


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Service:
    """A sample service in a folder of its own, which is also the HOME of the commands."""

    def __init__(self, program, files, contradiction=None, choices=None):
        self.folder = pathlib.Path(tempfile.mkdtemp(prefix="halvcmd-demo-"))
        self.home = self.folder / "home"
        if files.is_dir():
            shutil.copytree(files, self.home)
        else:
            self.home.mkdir()
        self.environment = dict(os.environ)
        self.environment.update(
            HOME=str(self.home),
            HALVANE_CONFIG_DIR=str(self.folder / "config"),
            HALVANE_SOCKET=str(self.folder / "service.sock"),
            HALVANE_OBSCURER_KEY="0123456789abcDEF",
            TZ="UTC",
            LC_ALL="C.UTF-8",
            # Where the service also listens over TLS, as the machine that "localhost" names.
            HALVANE_PORT=str(free_port()),
        )
        self.environment.pop("HALVANE_TRACE", None)
        # A job that no line follows runs until a line stops it, rather than 20 s, which a busy
        # machine may pass between two lines.
        options = [f"--step-time={STEP_TIME}", "--keep-jobs"]
        options += [f"--contradict={contradiction}"] if contradiction else []
        options += [f"--choices={choices}"] if choices else []
        # The free port that was chosen may have been taken since by the service of another table.
        for attempt in range(PORT_ATTEMPTS):
            self.process = subprocess.Popen(
                [program] + options + [self.environment["HALVANE_SOCKET"]],
                env=self.environment,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.PIPE,
                stderr=subprocess.PIPE,
                text=True,
            )
            notice = self.process.stdout.readline()
            if "stores nothing" in notice:
                break
            self.process.kill()
            _, errors = self.process.communicate()
            if "Cannot listen on port" not in errors or attempt + 1 == PORT_ATTEMPTS:
                raise Failure(f"the sample service did not start: {notice}{errors}")
            self.environment["HALVANE_PORT"] = str(free_port())
        # The commands need no leak check of their own: the tests of the code check it.
        options = self.environment.get("ASAN_OPTIONS", "")
        self.environment["ASAN_OPTIONS"] = options + (":" if options else "") + "detect_leaks=0"

    def take_calls(self):
        """The calls that have come since the last time, one line each."""
        self.process.send_signal(signal.SIGUSR1)
        calls = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise Failure("the sample service ended while it told its calls")
            line = line.rstrip("\n")
            if line == END_OF_CALLS:
                return calls
            if not TIMED_CALLS.match(line):
                calls.append(line)

    def contradict(self, contradicting):
        """Has the service contradict itself from now on, or keep to what was asked."""
        self.process.send_signal(signal.SIGUSR2)
        told = self.process.stdout.readline().rstrip("\n")
        if told != CONTRADICTING[contradicting]:
            raise Failure(f"the sample service, told to switch its contradicting, said {told!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            _, errors = self.process.communicate(timeout=HANG_LIMIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            _, errors = self.process.communicate()
            errors += "\n(it did not end within %d s of SIGTERM)" % HANG_LIMIT
        shutil.rmtree(self.folder, ignore_errors=True)
        if self.process.returncode != 0:
            raise Failure(f"the sample service ended with {self.process.returncode}:\n{errors}")


def with_async(arguments):
    """The arguments with --async before the first option, so that it comes before any -f."""
    place = next((i for i, argument in enumerate(arguments) if argument.startswith("-")), None)
    if place is None:
        place = len(arguments) - 2 if len(arguments) >= 2 and arguments[-2] == "<" else len(arguments)
    return arguments[:place] + ["--async"] + arguments[place:]


def run_halvcmd(halvcmd, service, line, arguments):
    """Runs halvcmd with the arguments in the service's HOME, its input from the file after a
    final "<" if there is one. Gives the run and the arguments that halvcmd was given; raises
    subprocess.TimeoutExpired when it runs too long."""
    stdin = subprocess.DEVNULL
    if len(arguments) >= 2 and arguments[-2] == "<":
        try:
            stdin = open(service.home / arguments[-1], "rb")
        except OSError as error:
            raise Failure(f"{line.where}: {arguments[-1]}: {error.strerror}")
        arguments = arguments[:-2]
    try:
        run = subprocess.run(
            [halvcmd] + arguments,
            cwd=service.home,
            env=service.environment,
            stdin=stdin,
            capture_output=True,
            timeout=HANG_LIMIT,
        )
    finally:
        if stdin != subprocess.DEVNULL:
            stdin.close()
    return run, arguments


def run_line(halvcmd, service, line, values, asynchronous=False):
    arguments = [substitute(argument, values, line.where) for argument in line.arguments]
    if asynchronous:
        arguments = with_async(arguments)
    started = time.monotonic()
    try:
        run, arguments = run_halvcmd(halvcmd, service, line, arguments)
    except subprocess.TimeoutExpired:
        raise Failure(f"{line.where}: `halvcmd {line.command}` ran longer than {HANG_LIMIT} s")
    output = (run.stdout + run.stderr).decode("utf-8", errors="replace")
    elapsed = time.monotonic() - started
    if asynchronous:
        printed = run.stdout.decode("utf-8", errors="replace")
        if not ONLY_IDS.fullmatch(printed) or TEST_PLACE.search(output):
            raise Failure(
                f"{line.where}: `halvcmd {' '.join(arguments)}`: its standard output holds more"
                f" than ids of activities:\n{printed}"
            )
        return elapsed
    problems, taken = expectation_problems(line, run, output, values, service)
    if problems:
        raise Failure(
            f"{line.where}: `halvcmd {line.command}`: " + "; ".join(problems) + "\n" + output
        )
    values.update(taken)
    return elapsed


def expectation_problems(line, run, output, values, service):
    """What the run of a line does not give of what its table expects, and the values that it
    takes for later lines."""
    problems = []
    taken = {}
    if run.returncode != line.status:
        problems.append(f"it ended with {run.returncode}, not {line.status}")
    if TEST_PLACE.search(output):
        problems.append("its output names a place of the tests")
    try:
        expected = substitute(line.expected, values, line.where)
    except Failure as failure:
        return problems + [str(failure).split(": ", 1)[1]], taken
    searched = output
    shown = FILE_CHECK.match(expected)
    if shown:
        expected = shown.group(2)
        try:
            searched = (service.home / shown.group(1)).read_bytes().decode("utf-8", "replace")
        except OSError as error:
            problems.append(f"it left no file {shown.group(1)}: {error.strerror}")
            searched = ""
    absent = expected.startswith("!")
    if absent:
        expected = expected[1:]
    if expected:
        pattern = pattern_of(expected)
        # The last, as listings end with the newest.
        found = next(filter(None, map(pattern.search, reversed(searched.splitlines()))), None)
        if found and absent:
            problems.append(f"a line holds {expected!r}")
        elif found:
            taken.update(found.groupdict())
        elif not absent:
            problems.append(f"no line holds {expected!r}")
    for finder in (STARTED, ALONE):
        ids = finder.findall(output)
        if ids:
            taken["activity"] = ids[-1]
            break
    return problems, taken


def run_table(halvcmd, program, table, files, record=None, seen=None):
    """Appends (line, calls) to `record` for each line, if it is given. With `seen`, the values
    that each line met in the first run, the lines run with --async."""
    service = Service(program, files)
    values = {"home": str(service.home)}
    met = []
    try:
        slowest = (0.0, None)
        for number, line in enumerate(read_table(table)):
            met.append(dict(values))
            if seen is not None:
                values = dict(seen[number], home=str(service.home))
            elapsed = run_line(halvcmd, service, line, values, asynchronous=seen is not None)
            slowest = max(slowest, (elapsed, line.where))
            if service.process.poll() is not None:
                raise Failure(f"{line.where}: the sample service has ended")
            if record is not None:
                record.append((line, service.take_calls()))
    finally:
        service.stop()
    return slowest, met


def is_changing(call):
    name = CALL_NAME.match(call)
    if not name:
        return False
    interface, method = name.groups()
    if f"{interface}.{method}" in CHANGING_CALLS:
        return True
    return interface not in READING_INTERFACES and bool(CHANGING_VERBS.match(method))


def names_any(text, keys):
    """Whether the text names one of the keys, as a whole word, in any case."""
    return any(
        re.search(r"(?<![\w-])" + re.escape(key) + r"(?![\w-])", text)
        for key in keys
        if key
    )


def names_both(output, told, instead):
    """Whether the output names a key of the item answered, and one of the item instead: where
    those are longer forms of the former, the former counts only where it stands alone."""
    told = told.lower().split(" | ")
    instead = instead.lower().split(" | ")
    text = output.lower()
    if not names_any(text, instead):
        return False
    # Only where it stands as a whole: the start of a longer key asked is that key.
    for key in sorted(set(instead) - set(told), key=len, reverse=True):
        text = re.sub(r"(?<![\w-])" + re.escape(key) + r"(?![\w-])", " ", text)
    return names_any(text, told)


def error_place(output):
    """The file and function of the first error that the output shows, if it shows one."""
    place = re.search(r"^\| file: (\S+?)(?::\d+)?\n\| function: (\S+)$", output, re.MULTILINE)
    return f"{place.group(1)} {place.group(2)}" if place else None


# The commands that read command lines from their input and run each, reporting a line that fails
# and going on with the next: they end with 0 whatever their lines did.
INTERACTIVE = {"console"}
# How the program begins its report of an error.
REPORTED_ERROR = re.compile(r"^(?:#+)?Error 0x[0-9a-f]+:", re.MULTILINE)


def status_of(line, run, output):
    """The exit status of the line's command, as far as it tells of what its command did: the
    console's lines count as refused when it reports that one of them failed, for the console
    itself ends with 0 all the same. Each of its lines has a line of its own in the tables, where
    it is judged on its own status."""
    if line.arguments[0] in INTERACTIVE and run.returncode == 0 and REPORTED_ERROR.search(output):
        return 1
    return run.returncode


def judge_contradicted(line, run, output, calls, values):
    """What is wrong with how a command met a service that contradicts itself, if anything."""
    returncode = status_of(line, run, output)
    found = [note.groups() for note in map(CONTRADICTED.match, calls) if note]
    notes = [(source, told, instead) for _, source, told, instead in found]
    asked = [(told, instead) for by_key, _, told, instead in found if by_key]
    if not notes:
        return None
    # The changes, and the sources of the contradicting answers that came before the first.
    changes = []
    before = []
    for call in calls:
        note = CONTRADICTED.match(call)
        if note and not changes and note.group(2) not in before:
            before.append(note.group(2))
        elif not note and is_changing(call):
            changes.append(CALL_NAME.match(call).expand(r"\1.\2"))
    changed = ", ".join(sorted(set(changes)))
    acted = f"; sent {changed} after answers of {', '.join(before)}" if changes and before else ""
    sources = ", ".join(before or sorted({source for source, _, _ in notes}))
    if returncode == 0:
        if not changes:
            return None
        # Changes made before any answer contradicted, and only then answers that it refused, as
        # a warning that names both of each: nothing was done on their account, and nothing is
        # reported by them ("created, but its details could not be read").
        last = max(i for i, call in enumerate(calls)
                   if not CONTRADICTED.match(call) and is_changing(call))
        if not any(map(CONTRADICTED.match, calls[:last])) and all(
                names_both(output, told, instead) for _, told, instead in notes):
            return None
        return (
            f"ended with 0 after {changed}{acted}; {describe_notes(notes)}",
            f"ended with 0 after {changed}, having read contradicting answers of {sources}",
        )
    expected = substitute(line.expected, values, line.where) if line.status != 0 else ""
    if expected.startswith("@") or expected.startswith("!"):
        expected = ""
    if returncode == line.status and (not expected or pattern_of(expected).search(output)):
        return None
    # Of a list that held no key asked, a refusal can tell no more than that the item is missing.
    if not asked or any(names_both(output, told, instead) for told, instead in asked):
        return None
    error = next((text for text in output.splitlines() if text.startswith("Error ")), "")
    place = error_place(output)
    return (
        f"refused with {returncode} without naming both of a pair ({error[:120]}, from "
        f"{place}){acted}; {describe_notes(notes)}; asked by key: {describe_asked(asked)}",
        f"refused without naming both answers, from {place}"
        + (f", having sent {changed}" if acted else ""),
    )


def describe_asked(asked):
    more = f", {len(asked) - 1} more" if len(asked) > 1 else ""
    return f"{asked[0][0]} -> {asked[0][1]}{more}"


def describe_notes(notes):
    """The answers that contradicted themselves, by source, with the first keys of each."""
    sources = {}
    for source, told, instead in notes:
        sources.setdefault(source, []).append(f"{told} -> {instead}")
    shown = []
    for source, pairs in sources.items():
        more = f", {len(pairs) - 1} more" if len(pairs) > 1 else ""
        shown.append(f"{source} ({pairs[0]}{more})")
    return "contradicted: " + "; ".join(shown)


def changes_of(calls):
    """The calls that change something, as the service told them, in the order they came."""
    return [
        call
        for call in calls
        if not CONTRADICTED.match(call) and not CHOSEN.match(call) and is_changing(call)
    ]


def run_plain(halvcmd, program, table, files):
    """For each line of the table run against a service that keeps to what was asked: the values
    that it met, and the changes that it asked for."""
    record = []
    _, met = run_table(halvcmd, program, table, files, record)
    return [(values, changes_of(calls)) for values, (_, calls) in zip(met, record)]


def run_contradicted_table(halvcmd, program, table, files, contradiction, plain):
    """Gives (line, problem, output, group) for each line that fails, and whether any answer
    contradicted itself. `plain` is what run_plain gives of the table: each line runs with the
    values of the plain run, and then the service is brought to the data that the plain run has
    after it, so that the next line meets what it meets there."""
    lines = read_table(table)
    service = Service(program, files, contradiction)
    found = []
    # A service that contradicted nothing would test nothing.
    contradicted = False
    try:
        for number, (line, (met, changes)) in enumerate(zip(lines, plain)):
            values = dict(met, home=str(service.home))
            arguments = [substitute(word, values, line.where) for word in line.arguments]
            try:
                run, arguments = run_halvcmd(halvcmd, service, line, arguments)
            except subprocess.TimeoutExpired:
                run = None
            if service.process.poll() is not None:
                raise Failure(f"{line.where}: the sample service has ended")
            calls = service.take_calls()
            contradicted |= any(map(CONTRADICTED.match, calls))
            if run is None:
                found.append((line, f"ran longer than {HANG_LIMIT} s", "", "hung"))
            else:
                output = (run.stdout + run.stderr).decode("utf-8", errors="replace")
                problem = judge_contradicted(line, run, output, calls, values)
                if TEST_PLACE.search(output):
                    problem = ("its output names a place of the tests",) * 2
                if problem:
                    found.append((line, problem[0], output, problem[1]))
            asked = changes_of(calls)
            if changes and not asked:
                # Refused before it changed anything, as by a lookup: it makes its changes now.
                problem = replay(halvcmd, service, line, values, changes)
                if problem:
                    found.append((line, *problem, "failed again without contradicting"))
            elif asked != changes:
                # It made some of the changes, or others: a fresh service takes every line so far
                # as the plain run did. Changes asked for as in the plain run are taken for made.
                service.stop()
                service = Service(program, files, contradiction)
                replay_table(halvcmd, service, lines[: number + 1], plain)
    finally:
        service.stop()
    return found, contradicted


def replay_table(halvcmd, service, lines, plain):
    """Runs the lines while the service keeps to what was asked, as the plain run did."""
    service.contradict(False)
    for line, (met, changes) in zip(lines, plain):
        values = dict(met, home=str(service.home))
        try:
            run_line(halvcmd, service, line, values)
        except Failure as failure:
            raise Failure(f"run again without contradicting: {failure}")
        calls = service.take_calls()
        if changes_of(calls) != changes or any(map(CONTRADICTED.match, calls)):
            raise Failure(f"{line.where}: run again without contradicting, it made other calls")
    service.contradict(True)


def replay(halvcmd, service, line, values, changes):
    """Runs the line again while the service keeps to what was asked. Gives (problem, output)
    when it does not give what its table expects, or asks for other changes than `changes`."""
    service.contradict(False)
    try:
        run_line(halvcmd, service, line, values)
        problem = None
    except Failure as failure:
        told, _, output = str(failure).partition("\n")
        problem = (told.split("`: ", 1)[-1], output)
    finally:
        calls = service.take_calls()
        service.contradict(True)
    if any(map(CONTRADICTED.match, calls)):
        raise Failure(f"{line.where}: the sample service contradicted itself when told not to")
    if not problem and changes_of(calls) != changes:
        problem = ("it asked for other changes than in the plain run", "\n".join(calls))
    if problem:
        return (f"run again against answers that keep to what was asked: {problem[0]}", problem[1])
    return None


def run_plainly(options, tables):
    """What run_plain gives of each table, or its Failure, run side by side."""
    files = options.folder / "files"

    def run(table):
        try:
            return run_plain(options.halvcmd, options.service, table, files)
        except Failure as failure:
            return failure

    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        return dict(zip(tables, pool.map(run, tables)))


def write_plain(path, plain):
    """Writes what run_plainly gave, by the tables' names. Gives 1 if a table failed."""
    written = {}
    for table, met in plain.items():
        if isinstance(met, Failure):
            print(f"{table.name}: FAILED without contradicting\n{met}")
            written[table.name] = {"failure": str(met)}
        else:
            written[table.name] = {"lines": [[values, changes] for values, changes in met]}
    path.write_text(json.dumps(written, indent=1, sort_keys=True), encoding="utf-8")
    print(f"Wrote what {len(plain)} tables met without contradicting to {path}.")
    return 1 if any(isinstance(met, Failure) for met in plain.values()) else 0


def read_plain(path, tables):
    """What write_plain wrote of the tables; a table that it lacks is a Failure."""
    try:
        written = json.loads(path.read_text(encoding="utf-8"))
    except (OSError, ValueError) as error:
        raise Failure(f"{path}: cannot read what the tables met without contradicting: {error}")
    plain = {}
    for table in tables:
        entry = written.get(table.name)
        if entry is None:
            plain[table] = Failure(f"{path} holds nothing of the table; run --write-plain again")
        elif "failure" in entry:
            plain[table] = Failure(entry["failure"])
        else:
            plain[table] = [(values, changes) for values, changes in entry["lines"]]
    return plain


def run_contradicted(options, tables):
    """Runs every table under each way of contradicting, and tells what failed."""
    runs = [(how, table) for how in options.contradict for table in tables]
    files = options.folder / "files"

    def run(entry):
        how, table = entry
        if isinstance(plain[table], Failure):
            return [(None, f"without contradicting: {plain[table]}", "", "the table failed")], True
        try:
            return run_contradicted_table(
                options.halvcmd, options.service, table, files, how, plain[table]
            )
        except Failure as failure:
            return [(None, str(failure), "", "the table failed")], True

    commands = list_commands(options.halvcmd)
    failed = 0
    groups = {}
    contradicting = set()
    try:
        plain = read_plain(options.plain, tables) if options.plain else run_plainly(options, tables)
    except Failure as failure:
        print(failure)
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for (how, table), (found, contradicted) in zip(runs, pool.map(run, runs)):
            if contradicted:
                contradicting.add(how)
            for line, problem, output, group in found:
                where = line.where if line else table.name
                command = f" `halvcmd {line.command}`" if line else ""
                failed += 1
                print(f"{how}: {where}:{command}: {problem}")
                for shown in output.strip().splitlines()[:4]:
                    print(f"    {shown}")
                name = command_of(line.arguments, commands) if line else table.name
                groups.setdefault((how, group), {}).setdefault(name, []).append(where)
            if not found:
                print(f"{how}: {table.name}: passed")
    print("\nBy the way of contradicting, what went wrong, and the command:")
    for (how, group), named in sorted(groups.items()):
        print(f"{how}: {group}:")
        for name, places in sorted(named.items()):
            print(f"    {name}: {' '.join(places)}")
    idle = [how for how in options.contradict if how not in contradicting]
    for how in idle:
        print(f"{how}: the service contradicted no answer of any table")
    print(f"Under contradicting answers: {failed} lines failed.")
    return 1 if failed or idle else 0


def run_choosing_table(halvcmd, program, table, files, choices, plain):
    """Runs the table against a service that takes its choices the way `choices`: each line must
    give what its table expects and ask for the changes that it asked for in the plain run. Gives
    the names of the answers chosen otherwise; raises Failure at the first line that fails."""
    service = Service(program, files, choices=choices)
    values = {"home": str(service.home)}
    chosen = []
    try:
        for line, (_, changes) in zip(read_table(table), plain):
            run_line(halvcmd, service, line, values)
            if service.process.poll() is not None:
                raise Failure(f"{line.where}: the sample service has ended")
            calls = service.take_calls()
            answered = [note.group(1) for note in map(CHOSEN.match, calls) if note]
            chosen += answered
            if changes_of(calls) != changes:
                raise Failure(
                    f"{line.where}: `halvcmd {line.command}`: it asked for other changes than in"
                    f" the plain run, against answers chosen otherwise ({'; '.join(answered)}):\n"
                    + "\n".join(calls)
                )
    finally:
        service.stop()
    return chosen


def run_choosing(options, tables):
    """Runs every table against a service that takes its choices otherwise, and tells how."""
    try:
        plain = read_plain(options.plain, tables) if options.plain else run_plainly(options, tables)
    except Failure as failure:
        print(failure)
        return 1
    files = options.folder / "files"

    def run(table):
        if isinstance(plain[table], Failure):
            return Failure(f"without other choices: {plain[table]}")
        try:
            return run_choosing_table(
                options.halvcmd, options.service, table, files, options.choices, plain[table]
            )
        except Failure as failure:
            return failure

    failed = 0
    chosen = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for table, result in zip(tables, pool.map(run, tables)):
            if isinstance(result, Failure):
                failed += 1
                print(f"{options.choices}: {table.name}: FAILED\n{result}")
                continue
            print(f"{options.choices}: {table.name}: passed, {len(result)} answers chosen otherwise")
            for name in result:
                chosen[name] = chosen.get(name, 0) + 1
    print(f"\nThe answers chosen otherwise, {sum(chosen.values())} in all:")
    for name, count in sorted(chosen.items()):
        print(f"    {count:4} {name}")
    if not chosen:
        print(f"{options.choices}: the service chose no answer otherwise in any table")
    print(f"With other choices: {failed} tables failed.")
    return 1 if failed or not chosen else 0


def list_commands(halvcmd):
    with tempfile.TemporaryDirectory(prefix="halvcmd-help-") as home:
        environment = dict(os.environ, HOME=home, LC_ALL="C.UTF-8")
        run = subprocess.run(
            [halvcmd, "help", "--full"],
            env=environment,
            capture_output=True,
            text=True,
            timeout=HANG_LIMIT,
        )
    if run.returncode != 0 or "List of all commands:" not in run.stdout:
        raise Failure(f"`halvcmd help --full` failed:\n{run.stdout}{run.stderr}")
    listing = run.stdout.split("List of all commands:", 1)[1]
    return [line.split() for line in listing.splitlines() if line.strip()]


def find_missing(commands, tables):
    lines = [line.arguments for table in tables for line in read_table(table)]
    return [
        " ".join(words)
        for words in commands
        if not any(arguments[: len(words)] == words for arguments in lines)
    ]


CALLS_HEAD = """# The calls of each command

This file is written by `tests/demo/run_tables.py --calls docs/calls.md --write-calls`, from the
run of the demo's tables of typical command lines (`tests/demo/*.txt`) against the sample service,
and the test `demo.tables` fails when it differs from what the run records. Do not edit it by hand.

For each command line of the tables, in the order in which they run, it shows the Calls that
`halvcmd` made, in the order in which they came: the interface and method, with the component and
method numbers, and

- for `MessageProcessor.Process`, the GUID of the command, the type (its trait `Is`) of the record
  that the message carries as its `Argument` and the names of the record's fields that are sent,
  and the message's `ForceQueue` when that is not empty;
- for `MessageProcessor.Control`, the `Action`;
- for `ViewManager.OpenStaticView`, `OpenDynamicView` and `AddInterest`, the `Pattern`, on one
  line: a composite as `{Name: value}`, an array as `[...]`, a String in quotes, a number after
  its kind (`UInt32 0`), and each trait after its unit as ` [Name=value]`.

Left out are VersionQuerys, the reads of changes (`AcquireUpdates`, `ReadSubscription`), whose
number depends on timing, and the values that a run makes up: a GUID value in a pattern, and a GUID
in a `ForceQueue`, is `<guid>`, and the HOME of the commands is `~`. A secret is `***`. The sample
service answers as [wire.md](wire.md) says, with made-up data; a line that fails shows the calls up
to its failure. A command line that gives the same calls as one above it is shown once.

With `--address`, the calls that reached the managed machines follow those of the management
server, each after the name of its machine, as in `alpha: LocationManager.GetLocationsUri (154.1)`.

What the client holds each answer to before it uses it (a record to the key asked, the new view of
a change to the change, an answer by place to what was sent in its place, a record of two keys to
the item asked by both), and which methods are held by hand and why, is in
[wire.md](wire.md#what-each-kind-of-answer-is-held-to).
"""


def command_of(arguments, commands):
    """The words of the longest command of `help --full` that the arguments begin with."""
    found = [words for words in commands if arguments[: len(words)] == words]
    return " ".join(max(found, key=len)) if found else arguments[0]


def write_calls(record, commands):
    groups = {}
    for line, calls in record:
        shown = groups.setdefault(command_of(line.arguments, commands), [])
        if (line.command, calls) not in shown:
            shown.append((line.command, calls))
    text = [CALLS_HEAD.rstrip("\n")]
    for command in sorted(groups):
        text += ["", f"## {command}"]
        for command_line, calls in groups[command]:
            text += ["", "```", f"$ halvcmd {command_line}"] + (calls or ["(no call)"]) + ["```"]
    return "\n".join(text) + "\n"


def check_calls(path, written, write):
    if write:
        path.write_text(written, encoding="utf-8")
        print(f"Wrote {path}.")
        return []
    try:
        committed = path.read_text(encoding="utf-8")
    except OSError as error:
        committed = ""
        print(f"{path}: {error.strerror}")
    if committed == written:
        return []
    print(f"{path} does not hold the calls that the run recorded (run with --write-calls):")
    diff = difflib.unified_diff(
        committed.splitlines(), written.splitlines(), str(path), "recorded", lineterm=""
    )
    print("\n".join(diff))
    return ["a stale table of calls"]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--halvcmd", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--jobs", type=int, default=4, help="tables that run at once")
    parser.add_argument("names", nargs="*", help="only these tables, and no coverage check")
    parser.add_argument("--calls", type=pathlib.Path, help="the table of calls that the run checks")
    parser.add_argument("--write-calls", action="store_true", help="write it instead")
    parser.add_argument(
        "--contradict",
        action="append",
        help="run the tables against a service that contradicts itself so; may be repeated",
    )
    parser.add_argument(
        "--choices",
        help="run the tables against a service that takes its choices this way (otherwise)",
    )
    parser.add_argument(
        "--write-plain",
        type=pathlib.Path,
        help="run the tables against a plain service, and write what each line met to the file",
    )
    parser.add_argument(
        "--plain",
        type=pathlib.Path,
        help="with --contradict, what --write-plain wrote, instead of running the tables plainly",
    )
    options = parser.parse_args()
    options.halvcmd = os.path.abspath(options.halvcmd)
    options.service = os.path.abspath(options.service)

    tables = sorted(path for path in options.folder.iterdir() if TABLE_NAME.match(path.name))
    chosen = [table for table in tables if not options.names or table.name in options.names]

    if options.calls and options.names:
        parser.error("--calls needs every table")
    if options.plain and not (options.contradict or options.choices):
        parser.error("--plain goes with --contradict or --choices")
    if options.choices and (options.contradict or options.calls or options.write_plain):
        parser.error("--choices runs the tables against answers chosen otherwise, and only so")
    if options.choices:
        return run_choosing(options, chosen)
    if options.write_plain:
        if options.contradict or options.calls:
            parser.error("--write-plain runs the tables plainly, and only so")
        return write_plain(options.write_plain, run_plainly(options, chosen))
    if options.contradict:
        if options.calls:
            parser.error("--calls is for a service that keeps to what was asked")
        return run_contradicted(options, chosen)
    records = {table: [] if options.calls else None for table in chosen}

    def run(table):
        started = time.monotonic()
        try:
            files = options.folder / "files"
            (slowest, where), met = run_table(
                options.halvcmd, options.service, table, files, records[table]
            )
            run_table(options.halvcmd, options.service, table, files, seen=met)
        except Failure as failure:
            return str(failure)
        return (
            f"passed in {time.monotonic() - started:.1f} s (slowest line {where}, {slowest:.1f} s)"
        )

    failures = []
    started = time.monotonic()
    # Each table has a service of its own, so they run side by side; most of their time is the
    # sample activities' own, which take a moment each.
    with concurrent.futures.ThreadPoolExecutor(max_workers=options.jobs) as pool:
        for table, result in zip(chosen, pool.map(run, chosen)):
            if result.startswith("passed"):
                print(f"{table.name}: {result}")
            else:
                failures.append(result)
                print(f"{table.name}: FAILED\n{result}")
    print(f"The tables took {time.monotonic() - started:.1f} s.")

    if not options.names:
        try:
            missing = find_missing(list_commands(options.halvcmd), tables)
        except Failure as failure:
            missing = []
            failures.append(str(failure))
            print(failure)
        if missing:
            failures.append("commands without a line")
            print(f"These {len(missing)} commands of `help --full` have no line in any table:")
            for command in missing:
                print(f"  {command}")
    if options.calls and not failures:
        record = [entry for table in chosen for entry in records[table]]
        written = write_calls(record, list_commands(options.halvcmd))
        failures += check_calls(options.calls, written, options.write_calls)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
