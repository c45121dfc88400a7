"""Lays the code that a start runs side by side, in the program and in the command set, and the
texts that it reads together.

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
never a wrong program. Each output is rewritten only when its contents change. The script also puts
the message catalog (1.1 MB) after the other constants, which a start reads at both ends: in the
middle, it held them two stretches apart. And it puts together, after the command set's other
constants, those that every start reads: the tables of the commands' entries, which the compiler
spreads over 60 kB, and the constants of the code that registers the add-ons and reads the line;
spread, they took one first read or two, as the code before them grew or shrank.

The catalog's slots are its ids, so they lie far apart, but its texts may lie anywhere after them:
the message compiler lays first, together, those of the messages that `messages.txt` names, which
are the texts that a start reads (4 of them for the help, and 2 that every start looks up before it
needs them). Apart, they took a first read each, of pages 100 kB apart.

`profile` writes the lists anew from a release build: it runs `halvcmd help` under callgrind, reads
which functions ran in each binary, and names them by every symbol that the binary has for their
code; then it runs it under valgrind's lackey, which traces every load, and names each message
whose slot the start reads, in the order first read. Run it after a change to what a start does,
and commit the lists. callgrind names no function in a section of code but `.text`, so the build
must be laid out as the compiler left it: configure it with -DHALVANE_START_ORDER=OFF.
"""

import collections
import os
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
# The message catalog (tools/message_compiler writes it): its symbol, the section that the
# compiler gives it in a release build, which has a section for each constant, its slots' size and
# the place of its first slot.
CATALOG_SYMBOL = "_ZL5Units"
CATALOG_SECTION = f".rodata.{CATALOG_SYMBOL}"
SLOT_SIZE = 4
FIRST_SLOT = 8
# The sections of the tables of the command set's entries (ExecutorTableOf, a constant of its own
# for each command).
ENTRY_TABLE_SECTIONS = ".rodata._ZN11CommandLine6Detail15ExecutorTableOf*"
# The objects of the command set whose code every start runs: its entry, LoadAddons, the add-ons
# that it makes, and the syntax and the reader of the general options that read the line. A start
# reads their constants, such as the add-ons' names and the syntax's words: 5 kB in all.
ENTRY_OBJECTS = ["load_addons", "klt5_common_executor", "klt5_options_parser_factory",
                 "file_content_addon", "disk_content_addon", "klt5_command_syntax",
                 "klt5_environment_options_parser"]
# The other constants that registering the commands reads: the names of the interfaces that the
# add-ons offer, which are those of pointers' types, and the compiler's literals of a few bytes,
# which the code of every object loads (2 kB of them in all).
REGISTERING_SECTIONS = ".rodata._ZTSP* .rodata.cst2 .rodata.cst4 .rodata.cst8 .rodata.cst16"
# Where valgrind loads a program that is position-independent, on x86-64; the profile checks it.
VALGRIND_BASE = 0x108000
MESSAGE_ID = re.compile(r"inline constexpr Common::(?:Narrow)?MessageId (\w+)\{0x([0-9A-F]+)\};")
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


def linker_script(binary, names):
    lines = ["/* Written by cmake/start_order.py from its list: the code that a start runs. */",
             "SECTIONS", "{", "  .text.start :", "  {"]
    lines += [f"    {fixed}" for fixed in FIXED_SECTIONS]
    for name in names:
        lines.append("    *(" + " ".join(prefix + name for prefix in FUNCTION_SECTIONS) + ")")
    lines += ["    KEEP (*(SORT_NONE(.fini)))", "  }", "}", "INSERT BEFORE .text;"]
    # What every start reads of the command set's constants, side by side after the others: those
    # of the code that registers its add-ons and reads the line, and the tables of its commands'
    # entries, which the compiler spreads over 60 kB. On a boundary of 32 kB, their 20 kB lie in
    # one stretch that the kernel maps at once.
    if binary == "klt5cli":
        lines += ["SECTIONS", "{", "  .rodata.entries :", "  {", "    . = ALIGN(0x8000);"]
        lines += [f"    *{name}.cpp.o(.rodata .rodata.*)" for name in ENTRY_OBJECTS]
        lines += [f"    *({REGISTERING_SECTIONS})", f"    *({ENTRY_TABLE_SECTIONS})", "  }", "}",
                  "INSERT AFTER .rodata;"]
    # The message catalog, 1.1 MB, after the other constants, which a start reads at both ends.
    lines += ["SECTIONS", "{", f"  .rodata.catalog : {{ *({CATALOG_SECTION}) }}", "}",
              "INSERT AFTER .rodata;", ""]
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


def symbol(path, name):
    """The address and size of a symbol of the binary."""
    listed = subprocess.run(["nm", "--defined-only", "-S", str(path)], capture_output=True,
                            text=True, check=True).stdout
    for line in listed.splitlines():
        fields = line.split()
        if len(fields) == 4 and fields[3] == name:
            return int(fields[0], 16), int(fields[1], 16)
    sys.exit(f"{path} has no {name}.")


def file_bytes(path, address, size):
    """What the binary holds at an address, from the section that holds it."""
    sections = subprocess.run(["readelf", "-SW", str(path)], capture_output=True, text=True,
                              check=True).stdout
    for line in sections.splitlines():
        fields = line.split("]", 1)[-1].split()
        if len(fields) > 4 and fields[1] == "PROGBITS":
            start, offset, length = (int(field, 16) for field in fields[2:5])
            if start <= address < start + length:
                with open(path, "rb") as binary:
                    binary.seek(offset + address - start)
                    return binary.read(size)
    sys.exit(f"{path} holds nothing at {address:#x}.")


def table_end(catalog):
    """Where the catalog's slots end: at its first text."""
    end, at = len(catalog), FIRST_SLOT
    while at < end:
        distance = int.from_bytes(catalog[at:at + SLOT_SIZE], "little")
        if distance:
            end = min(end, at + distance)
        at += SLOT_SIZE
    return end


def message_names(build):
    """Each message by its id, as <file>.<Name>, from the headers that the build generated."""
    names = {}
    for header in sorted((build / "generated" / "messages").glob("*.h")):
        for name, number in MESSAGE_ID.findall(header.read_text()):
            names[int(number, 16)] = f"{header.stem}.{name}"
    return names


def messages_read(build, command):
    """The messages whose slots the command reads in the catalog, in the order first read:
    valgrind's lackey traces every load, and a load in the slots names the id of the text it looks
    up."""
    program = build / BINARIES["halvcmd"]
    address, size = symbol(program, CATALOG_SYMBOL)
    slots_end = table_end(file_bytes(program, address, size))
    first = VALGRIND_BASE + address
    main = f"I  {VALGRIND_BASE + symbol(program, 'main')[0]:08x},"
    reader, writer = os.pipe()
    run = subprocess.Popen(["valgrind", "--tool=lackey", "--trace-mem=yes", f"--log-fd={writer}",
                            *command], pass_fds=(writer,), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL)
    os.close(writer)
    ids, saw_main = [], False
    with os.fdopen(reader) as trace:
        for line in trace:
            if line.startswith((" L ", " M ")):
                at = int(line[3:line.index(",")], 16) - first
                if FIRST_SLOT <= at < slots_end and at - at % SLOT_SIZE not in ids:
                    ids.append(at - at % SLOT_SIZE)
            elif not saw_main and line.startswith(main):
                saw_main = True
    if run.wait() != 0:
        sys.exit(f"{' '.join(command)} failed under valgrind.")
    if not saw_main:
        sys.exit(f"valgrind has not loaded {program} at {VALGRIND_BASE:#x}.")
    names = message_names(build)
    return [names[each] for each in ids if each in names]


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
    messages = messages_read(build, [str(build / BINARIES["halvcmd"]), "help"])
    write_if_changed(lists / "messages.txt",
                     "# Written by cmake/start_order.py profile: the messages whose texts "
                     "`halvcmd help` reads.\n" + "\n".join(messages) + "\n")
    print(f"messages: {len(messages)} texts")


def main(arguments):
    if len(arguments) == 3 and arguments[0] == "script":
        write_if_changed(arguments[2],
                         linker_script(Path(arguments[1]).stem, read_list(arguments[1])))
    elif len(arguments) == 3 and arguments[0] == "profile":
        profile(arguments[1], arguments[2])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
