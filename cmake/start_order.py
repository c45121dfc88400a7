"""Lays the code that a start runs side by side, in the program and in the command set.

    start_order.py script <list> <linker script>
    start_order.py profile <release build folder> <folder of the lists>

A start is mostly the kernel's work: each page of code that it touches for the first time costs a
fault, and the kernel then maps the pages around it, which it must unmap again at the exit. The
code that `halvcmd help` runs (about 190 functions of the program, 60 of the command set, 14 kB of
instructions) lay spread over 2 MB and 2.8 MB of code, and so took 22 such faults, each of them
dearer than a page copied for a relocation. Laid together, it takes a few.

`script` writes the linker script that puts first, in an output section of its own before `.text`,
the functions that the list names, in its order; with the linker's own start code and the command
set's jumps into the program, which every start runs too. It only moves code: a name that the build
no longer has matches nothing, so a list that has grown old costs time, never a wrong program.
Each output is rewritten only when its contents change.

`profile` writes the lists anew from a release build: it runs `halvcmd help` under callgrind, reads
which instructions ran in each binary, and names the functions that hold them, by their symbols in
that binary. Run it after a change to what a start does, and commit the lists.
"""

import bisect
import collections
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# The binaries that each start loads, by the name of their list, and their files in a build.
BINARIES = {"halvcmd": "bin/halvcmd", "klt5cli": "lib/halvane/libklt5cli.so"}
# What every start runs that the lists cannot name: the C runtime's start code and frame setup,
# libgcc's probe of the processor, and the command set's jumps into the program's table.
FIXED_SECTIONS = [
    "*crt1.o(.text .text.*)",
    "*crti.o(.text .text.*)",
    "*crtbeginS.o(.text .text.*)",
    "*libgcc.a:cpuinfo.o(.text .text.*)",
    "*runtime_calls.cpp.o(.text)",
]
# The sections that the compiler gives a function of its own, by what it knows of it; a function's
# cold half (`.text.unlikely.`) stays where the rest of the cold code lies.
FUNCTION_SECTIONS = (".text.", ".text.hot.", ".text.startup.")
# The suffixes of local copies that the compiler names apart from the function's own section.
LOCAL_SUFFIXES = (".localalias",)
# A thunk that adjusts `this` lies in the section of the function that it leads to.
THUNK = re.compile(r"^_ZT(?:h|v)(?:n?\d+_)+")


def write_if_changed(path, text):
    path = Path(path)
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def linker_script(names):
    lines = ["/* Written by cmake/start_order.py from its list: the code that a start runs. */",
             "SECTIONS", "{", "  .text.start :", "  {"]
    lines += [f"    {fixed}" for fixed in FIXED_SECTIONS]
    for name in names:
        lines.append("    *(" + " ".join(prefix + name for prefix in FUNCTION_SECTIONS) + ")")
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    return "\n".join(lines)


def read_list(path):
    return [line.strip() for line in Path(path).read_text().splitlines()
            if line.strip() and not line.startswith("#")]


def executed_addresses(callgrind_out):
    """The addresses of the instructions that ran, by the file of the binary that holds them."""
    addresses, binary = collections.defaultdict(set), None
    for line in Path(callgrind_out).read_text().splitlines():
        if line.startswith("ob="):
            binary = line[3:].strip()
        elif line.startswith("0x") and binary:
            addresses[binary].add(int(line.split()[0], 16))
    return addresses


def function_symbols(path):
    """The binary's functions, as (start, end, names), every name of one place together."""
    listed = subprocess.run(["nm", "--defined-only", "-S", str(path)], capture_output=True,
                            text=True, check=True).stdout
    places = collections.defaultdict(lambda: [0, []])
    for line in listed.splitlines():
        fields = line.split()
        if len(fields) != 4 or fields[2] not in "tTwWiu":
            continue
        start, size, name = int(fields[0], 16), int(fields[1], 16), fields[3]
        for suffix in LOCAL_SUFFIXES:
            name = name.removesuffix(suffix)
        name = THUNK.sub("_Z", name)
        if ".cold" in name:
            continue
        place = places[start]
        place[0] = max(place[0], size)
        if name not in place[1]:
            place[1].append(name)
    return sorted((start, start + size, names) for start, (size, names) in places.items() if size)


def names_that_ran(path, addresses):
    functions = function_symbols(path)
    starts = [start for start, _, _ in functions]
    names = []
    for address in sorted(addresses):
        index = bisect.bisect_right(starts, address) - 1
        if index >= 0 and address < functions[index][1]:
            for name in functions[index][2]:
                if name not in names:
                    names.append(name)
    return names


def profile(build, lists):
    build, lists = Path(build).resolve(), Path(lists)
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "callgrind.out"
        subprocess.run(["valgrind", "--tool=callgrind", "--dump-instr=yes", "--compress-strings=no",
                        "--compress-pos=no", f"--callgrind-out-file={out}",
                        str(build / BINARIES["halvcmd"]), "help"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        ran = executed_addresses(out)
    lists.mkdir(parents=True, exist_ok=True)
    for list_name, file in BINARIES.items():
        path = (build / file).resolve()
        addresses = next((found for binary, found in ran.items() if Path(binary) == path), None)
        if not addresses:
            sys.exit(f"callgrind saw nothing of {path} run.")
        names = names_that_ran(path, addresses)
        write_if_changed(lists / f"{list_name}.txt",
                         "# Written by cmake/start_order.py profile: the functions that "
                         f"`halvcmd help` runs in {file}.\n" + "\n".join(names) + "\n")
        print(f"{list_name}: {len(names)} functions")


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "script":
        write_if_changed(arguments[2], linker_script(read_list(arguments[1])))
    elif len(arguments) == 3 and arguments[0] == "profile":
        profile(arguments[1], arguments[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
