"""Holds the README's copy of the demo's tour to what the tour prints.

    readme_tour.py --demo <scripts/demo> --bin <folder of halvcmd and the sample service>
                   --readme <README.md>

The README's copy is the code block that follows its line "<!-- tour -->". The tour runs with its
standard error on its standard output, as a terminal shows both, from its first command on. Dates,
times of day and durations are masked on both sides, and so are the blanks that end a line.
"""

import argparse
import difflib
import pathlib
import re
import subprocess
import sys

MARKER = "<!-- tour -->"
# Only a hang: the tour takes seconds, and a machine at a load of sixty a small part of this.
HANG_LIMIT = 600
FIRST_COMMAND = "$ halvcmd "
DATE = re.compile(r"\b\d\d\.\d\d\.\d{4}\b")
TIME = re.compile(r"\b\d\d:\d\d:\d\d\b")


def masked(text):
    lines = [TIME.sub("hh:mm:ss", DATE.sub("dd.mm.yyyy", line)).rstrip() for line in text.split("\n")]
    while lines and not lines[-1]:
        lines.pop()
    return lines


def readme_tour(readme):
    lines = readme.read_text(encoding="utf-8").split("\n")
    try:
        start = lines.index(MARKER) + 1
    except ValueError:
        raise SystemExit(f"{readme}: no line {MARKER!r} in front of the tour")
    if start >= len(lines) or not lines[start].startswith("```"):
        raise SystemExit(f"{readme}:{start + 1}: the tour's code block should follow {MARKER!r}")
    try:
        end = lines.index("```", start + 1)
    except ValueError:
        raise SystemExit(f"{readme}:{start + 1}: the tour's code block does not end")
    return "\n".join(lines[start + 1 : end])


def demo_tour(demo, folder):
    run = subprocess.run([demo, "--bin", folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         stdin=subprocess.DEVNULL, timeout=HANG_LIMIT, text=True)
    if run.returncode != 0:
        raise SystemExit(f"The demo ended with status {run.returncode}:\n{run.stdout}")
    first = run.stdout.find(FIRST_COMMAND)
    if first < 0:
        raise SystemExit(f"The demo ran no command:\n{run.stdout}")
    return run.stdout[first:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--demo", required=True)
    parser.add_argument("--bin", required=True)
    parser.add_argument("--readme", required=True, type=pathlib.Path)
    arguments = parser.parse_args()

    shown = masked(readme_tour(arguments.readme))
    printed = masked(demo_tour(arguments.demo, arguments.bin))
    if shown != printed:
        sys.stdout.writelines(difflib.unified_diff(
            [line + "\n" for line in shown], [line + "\n" for line in printed],
            "README.md", "scripts/demo"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
