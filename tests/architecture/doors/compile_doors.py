"""Holds the compiler to refusing each way past the doors that the types keep.

    compile_doors.py --build <build folder> --source <doors.cpp> [--source <another> ...]

Each file is compiled as the build compiles it (its command in compile_commands.json), first as it
stands, which must compile, then once for each `#if WAY == <n>  // <what>: "<reason>"` in it,
defined, which must fail with the reason among the compiler's words. So a door that a change of the
types opens fails the test, and so does a way that fails for another reason than its own.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
from pathlib import Path

WAY = re.compile(r'^#(?:el)?if WAY == (?P<number>\d+)\s+// (?P<what>.+): "(?P<reason>.+)"$',
                 re.MULTILINE)


def command_of(build, source):
    """The compiler's words for the source, checking only, with nothing written."""
    for entry in json.loads((build / "compile_commands.json").read_text()):
        if Path(entry["directory"], entry["file"]).resolve() == source.resolve():
            words = shlex.split(entry["command"])
            at = words.index("-o")
            return words[:at] + words[at + 2:] + ["-fsyntax-only"], entry["directory"]
    raise SystemExit(f"{source}: the build compiles no such file")


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--source", required=True, type=Path, action="append")
    options = parser.parse_args(arguments)

    # The compiler's words in plain ASCII, whatever the locale.
    environment = dict(os.environ, LC_ALL="C")

    faults = []
    count = 0
    for source in options.source:
        words, folder = command_of(options.build, source)
        ways = list(WAY.finditer(source.read_text()))
        if not ways:
            raise SystemExit(f"{source}: no way past a door is written")
        count += len(ways)

        def compile_with(*defined):
            return subprocess.run(words + list(defined), cwd=folder, capture_output=True,
                                  text=True, env=environment)

        through = compile_with()
        if through.returncode != 0:
            faults.append(f"{source.name}: the way through the doors does not compile:\n"
                          f"{through.stderr}")
        for way in ways:
            tried = compile_with(f"-DWAY={way['number']}")
            if tried.returncode == 0:
                faults.append(f"{source.name}: way {way['number']}, {way['what']}: compiles")
            elif way["reason"] not in tried.stderr:
                faults.append(f"{source.name}: way {way['number']}, {way['what']}: refused, but "
                              f"not with \"{way['reason']}\":\n{tried.stderr}")
            else:
                print(f"{source.name}: way {way['number']}, {way['what']}: refused")
    for fault in faults:
        print(fault)
    print(f"{count} ways past the doors: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
