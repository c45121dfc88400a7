"""Writes what joins the command set to the runtime that the program holds: the program's dynamic
list, and, on x86-64, a table of the runtime's functions that the command set calls, with the small
jumps through which it calls them.

    runtime_exports.py <nm> <list> <table> <calls> <runtime objects> <user objects>...

<table> is a source of the program, <calls> one of the command set; both are written empty where
there is no table. Each argument after them names a file that lists object files, one a line: first
those of the runtime, then those of each library that uses it.

At every start the loader looks up each name that a library takes from elsewhere: it hashes the
name, long as C++ names are, and compares it in the tables of each object that it passes. So the
command set takes the runtime's functions by their places in one table, which the program exports
under one name, and the loader fills in at the cost of a relative relocation each. Only data (a
record's type, a vtable, a type's information) is still looked up by name, since its address must
be the one object's. The table's name holds a digest of the list of its functions, so that a
command set that expects another table fails to load, as one that takes a name the program lacks
does. Every output is rewritten only when its contents change, so that nothing is linked again for
nothing.
"""

import hashlib
import subprocess
import sys
from pathlib import Path

# The kinds of `nm` of a symbol that other objects can bind to: global ones, and the weak and unique
# ones that the compiler makes of templates and inline functions.
GLOBAL_KINDS = set("ABCDGRSTVWiu")
# Those of a function: in the code, or weak but not marked as an object. An indirect function is
# taken by name, for its address is known only once the loader has chosen it.
FUNCTION_KINDS = set("TW")
# Those of a reference to a symbol that lies elsewhere: a weak one may stay unresolved.
UNDEFINED_KINDS = set("Uvw")
# What the program exports for the table.
TABLE_NAME = "HalvaneRuntimeFunctions"


def read_symbols(nm, objects):
    """The kinds of the symbols that the objects define for others, and the names that they leave
    undefined."""
    defined, undefined = {}, set()
    # Some hundreds of objects at a time keep the command line short.
    for start in range(0, len(objects), 256):
        listing = subprocess.run([nm, "-P", *objects[start:start + 256]], check=True,
                                 capture_output=True, text=True).stdout
        for line in listing.splitlines():
            fields = line.split()
            if len(fields) < 2 or line.endswith(":"):
                continue
            name, kind = fields[0], fields[1]
            if kind in UNDEFINED_KINDS:
                undefined.add(name)
            elif kind in GLOBAL_KINDS:
                # A function defined in one object and weakly in another is still a function.
                if defined.get(name) not in FUNCTION_KINDS:
                    defined[name] = kind
    return defined, undefined


def read_objects(listing):
    return [line for line in Path(listing).read_text().splitlines() if line]


def write_if_changed(path, text):
    target = Path(path)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)


def table_name(functions, prefix=TABLE_NAME):
    digest = hashlib.sha256("\n".join(functions).encode()).hexdigest()[:16]
    return f"{prefix}_{digest}"


def quoted(name):
    return f'"{name}"'


def table_source(name, functions, made_by="cmake/runtime_exports.py: the functions that the "
                                         "command set calls"):
    """The program's table: the address of each function in turn, which the loader relocates
    by the program's own place, and which stays read-only after that."""
    lines = [f"// Made by {made_by}.",
             'asm(R"(',
             '  .section .data.rel.ro,"aw"',
             "  .balign 8",
             f"  .globl {name}",
             f"  .type {name}, @object",
             f"  .size {name}, {8 * len(functions)}",
             f"{name}:"]
    lines += [f"  .quad {quoted(function)}" for function in functions]
    lines += ["  .text", ')");', ""]
    return "\n".join(lines)


def jump_source(function, body):
    """A function of the command set's own that is only a jump: its name, kept to the library that
    holds it, around the instructions that find where to go."""
    return [f"  .globl {quoted(function)}",
            f"  .hidden {quoted(function)}",
            f"  .type {quoted(function)}, @function",
            f"{quoted(function)}:",
            "  .cfi_startproc",
            *body,
            "  .cfi_endproc",
            f"  .size {quoted(function)}, .-{quoted(function)}"]


def calls_source(name, functions):
    """The command set's side: each function of the table is a jump through its entry, under the
    function's own name, which the library keeps to itself. %r11 is free at a call, as in any
    procedure linkage table."""
    lines = ["// Made by cmake/runtime_exports.py: how the command set calls the runtime.",
             'asm(R"(',
             "  .text",
             "  .balign 16"]
    for index, function in enumerate(functions):
        lines += jump_source(function, [f"  movq {name}@GOTPCREL(%rip), %r11",
                                        f"  jmpq *{8 * index}(%r11)"])
    lines += [')");', ""]
    return "\n".join(lines)


def main(nm, dynamic_list, table, calls, runtime_listing, *user_listings, by_name=False):
    offered, _ = read_symbols(nm, read_objects(runtime_listing))
    wanted = set()
    for listing in user_listings:
        own, needed = read_symbols(nm, read_objects(listing))
        wanted |= needed - own.keys()
    taken = sorted(wanted & offered.keys())
    functions = [] if by_name else [name for name in taken if offered[name] in FUNCTION_KINDS]
    exported = sorted(set(taken) - set(functions))
    if functions:
        exported.append(table_name(functions))

    lines = ["# Made by cmake/runtime_exports.py from the objects of the build.", "{"]
    lines += [f"  {name};" for name in exported]
    lines += ["};", ""]
    write_if_changed(dynamic_list, "\n".join(lines))
    empty = "// Made by cmake/runtime_exports.py: every name is looked up by the loader here.\n"
    write_if_changed(table, table_source(table_name(functions), functions) if functions else empty)
    write_if_changed(calls, calls_source(table_name(functions), functions) if functions else empty)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    by_name = "--by-name" in arguments
    arguments = [argument for argument in arguments if argument != "--by-name"]
    if len(arguments) < 6:
        sys.exit(__doc__)
    main(*arguments, by_name=by_name)
