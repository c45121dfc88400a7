"""Lays the code that a start runs side by side, in the program and in the command set.

    start_order.py script <list> <linker script>
    start_order.py profile <release build folder> <folder of the lists>

A start is mostly the kernel's work: each page of code that it touches for the first time costs a
fault, and the kernel then maps the pages around it, which it must unmap again at the exit. The
code that `halvcmd help` runs (about 230 functions of the program and 70 of the command set) lay
spread over 2 MB and 2.8 MB of code, and so took 22 such faults, each of them dearer than a page
copied for a relocation. Laid together, it takes three.

`script` writes the linker script that puts first, in an output section of its own before `.text`,
the functions that the list names, in its order, with what every start runs that no list can name
(the C runtime's start code, the command set's jumps into the program, `_fini`). It only moves
code: a name that the build no longer has matches nothing, so a list that has grown old costs time,
never a wrong program. Each output is rewritten only when its contents change.

`profile` writes the lists anew from a release build: it runs `halvcmd help` under callgrind, reads
which functions ran in each binary, and names them by every symbol that the binary has for their
code. Run it after a change to what a start does, and commit the lists. callgrind names no function
in a section of code but `.text`, so the build must be laid out as the compiler left it: configure
it with -DHALVANE_START_ORDER=OFF.
"""

import collections
import re
import subprocess
import sys
import tempfile
from pathlib import Path

# The binaries that each start loads, by the name of their list, and their files in a build.
BINARIES = {"halvcmd": "bin/halvcmd", "klt5cli": "lib/halvane/libklt5cli.so"}
# What every start runs that the lists cannot name: the C runtime's start code and frame setup,
# libgcc's probe of the processor, and the command set's jumps into the program's table. The code
# that the loader calls at the exit (`_fini`, in pieces that must stay together and in their order)
# goes last.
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
# A thunk that adjusts `this` lies in a section of its own, or, where the function is inline, in the
# section of the function that it leads to; both are named.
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
    lines += ["    KEEP (*(SORT_NONE(.fini)))", "  }", "}", "INSERT BEFORE .text;", ""]
    return "\n".join(lines)


def read_list(path):
    return [line.strip() for line in Path(path).read_text().splitlines()
            if line.strip() and not line.startswith("#")]


def functions_that_ran(callgrind_out):
    """The symbols of the functions that ran, by the file of the binary that holds them."""
    ran, binary = collections.defaultdict(set), None
    for line in Path(callgrind_out).read_text().splitlines():
        if line.startswith("ob="):
            binary = line[3:].strip()
        elif line.startswith("fn=") and binary:
            ran[binary].add(line[3:].strip())
    return ran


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
        if ".cold" in name:
            continue
        place = places[start]
        place[0] = max(place[0], size)
        for each in (name, THUNK.sub("_Z", name)):
            if each not in place[1]:
                place[1].append(each)
    return sorted((start, start + size, names) for start, (size, names) in places.items() if size)


def names_that_ran(path, ran):
    """Each name of the code of the functions that ran, in the order of the binary."""
    names = []
    for _, _, aliases in function_symbols(path):
        if any(name in ran for name in aliases):
            names += [name for name in aliases if name not in names]
    return names


def laid_out(path):
    sections = subprocess.run(["readelf", "-SW", str(path)], capture_output=True, text=True,
                              check=True).stdout
    return " .text.start " in sections


def profile(build, lists):
    build, lists = Path(build).resolve(), Path(lists)
    for file in BINARIES.values():
        if laid_out(build / file):
            sys.exit(f"{build / file} has its start laid out already, where callgrind names "
                     "none of it: configure the build with -DHALVANE_START_ORDER=OFF.")
    with tempfile.TemporaryDirectory() as scratch:
        out = Path(scratch) / "callgrind.out"
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                        f"--callgrind-out-file={out}",
                        str(build / BINARIES["halvcmd"]), "help"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        ran = functions_that_ran(out)
    lists.mkdir(parents=True, exist_ok=True)
    for list_name, file in BINARIES.items():
        path = (build / file).resolve()
        functions = next((found for binary, found in ran.items() if Path(binary) == path), None)
        if not functions:
            sys.exit(f"callgrind saw nothing of {path} run.")
        names = names_that_ran(path, functions)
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
