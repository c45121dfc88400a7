"""Writes what lets a binary load a library only when one of its functions is first called, on
x86-64: the jumps through which the binary calls them, and for a library of ours its table.

    library_on_demand.py <nm> <file> <table> <calls> <library objects> <user objects>
    library_on_demand.py --system <nm> <readelf> <library> <calls> <user objects>...

In the first form, the library is the command set's own: <file> is its file name, which is looked
for in the folder of the command set; <table> is a source of the library, <calls> one of the
command set; the last two arguments name files that list object files, one a line: those of the
library, and those of the command set. In the second, the library is one of the system's, such as
libssl, which the program would otherwise load at every start: it is opened by its soname, as the
loader would find it, and each function is looked up by its name and version, all at the first
call; <calls> is a source of the program, and the files of object files are the program's.

A library that a start would load only to leave it unused costs every start its search, its
mapping and its relocations. So the command set calls the library's functions by their places in
one table, as it calls the runtime's, and the first call opens the library and finds the table by
its name, through HalvaneOpenLibrary, which fails with an error that names the file. The table's
name holds a digest of the list of its functions, so that a library of another build fails to be
opened rather than being called at the wrong places. Only functions can be reached so: a variable
of the library that the command set names fails the build here. Every output is rewritten only when
its contents change, so that nothing is linked again for nothing.
"""

import re
import subprocess
import sys

from runtime_exports import (FUNCTION_KINDS, jump_source, read_objects, read_symbols, table_name,
                             table_source, write_if_changed)

# What the library exports for the table.
TABLE_NAME = "HalvaneLibraryFunctions"
# What the command set defines to open a library of its own and give its table, and what the
# runtime defines to open a library of the system and fill a table with its functions.
OPENER = "HalvaneOpenLibrary"
SYSTEM_OPENER = "HalvaneBindLibrary"
# The registers that may carry a call's arguments, kept while the library is opened: the integer
# ones, %rax (the vector registers used by a call of variable arguments), and %xmm0 to %xmm7.
SAVED = ["rdi", "rsi", "rdx", "rcx", "r8", "r9", "rax", "r11"]
VECTORS = 8
# Below the pushes: the vector registers, and 8 bytes that align the stack to 16 at the call.
VECTOR_BYTES = 16 * VECTORS + 8


def calls_source(file, name, functions, versions=None):
    """Each function is a jump through its entry of the table, once it is known, under the
    function's own name, which the binary keeps to itself. Before that, it jumps to the opener
    with the function's place in %r11, which is free at a call, as in any procedure linkage table;
    the opener keeps the arguments, opens the library, and jumps on to the function, or lets the
    error of the opening be thrown through it to the caller. With `versions`, the library is the
    system's: the table is a slot for each function, in this binary, which the runtime's opener
    fills by the names and versions listed here."""
    table, opener, file_text, name_text = (f".LHalvaneTable_{name}", f".LHalvaneOpen_{name}",
                                           f".LHalvaneFile_{name}", f".LHalvaneName_{name}")
    slots = f".LHalvaneSlots_{name}"
    lines = ["// Made by cmake/library_on_demand.py: how this binary calls " + file + ".",
             'asm(R"(',
             "  .section .rodata",
             f"{file_text}:",
             f'  .asciz "{file}"',
             f"{name_text}:"]
    if versions is None:
        lines.append(f'  .asciz "{name}"')
    else:
        # Each function's name and version, and an empty name at the end.
        lines += [f'  .asciz "{function}"\n  .asciz "{versions[function]}"'
                  for function in functions]
        lines.append('  .asciz ""')
    lines += ["  .bss",
              "  .balign 8",
              f"{table}:",
              "  .zero 8"]
    if versions is not None:
        lines += [f"{slots}:", f"  .zero {8 * len(functions)}"]
    lines += ["  .text",
              "  .balign 16"]
    for index, function in enumerate(functions):
        lines += jump_source(function, [f"  movq {table}(%rip), %r11",
                                        "  testq %r11, %r11",
                                        "  jz 1f",
                                        f"  jmpq *{8 * index}(%r11)",
                                        "1:",
                                        f"  movl ${index}, %r11d",
                                        f"  jmp {opener}"])
    lines += [f"  .type {opener}, @function",
              f"{opener}:",
              "  .cfi_startproc"]
    for register in SAVED:
        lines += [f"  pushq %{register}", "  .cfi_adjust_cfa_offset 8"]
    lines += [f"  subq ${VECTOR_BYTES}, %rsp", f"  .cfi_adjust_cfa_offset {VECTOR_BYTES}"]
    lines += [f"  movdqu %xmm{vector}, {16 * vector}(%rsp)" for vector in range(VECTORS)]
    lines += [f"  leaq {file_text}(%rip), %rdi",
              f"  leaq {name_text}(%rip), %rsi"]
    if versions is not None:
        lines += [f"  leaq {slots}(%rip), %rdx"]
    lines += [f"  call {OPENER if versions is None else SYSTEM_OPENER}@PLT",
              f"  movq %rax, {table}(%rip)",
              # The function's address takes the place of its index, and leaves with it.
              f"  movq {VECTOR_BYTES}(%rsp), %r11",
              "  movq (%rax,%r11,8), %r11",
              f"  movq %r11, {VECTOR_BYTES}(%rsp)"]
    lines += [f"  movdqu {16 * vector}(%rsp), %xmm{vector}" for vector in range(VECTORS)]
    lines += [f"  addq ${VECTOR_BYTES}, %rsp", f"  .cfi_adjust_cfa_offset -{VECTOR_BYTES}"]
    for register in reversed(SAVED):
        lines += [f"  popq %{register}", "  .cfi_adjust_cfa_offset -8"]
    lines += ["  jmpq *%r11",
              "  .cfi_endproc",
              f"  .size {opener}, .-{opener}",
              ')");',
              ""]
    return "\n".join(lines)


def read_library(nm, library):
    """The functions that a library of the system defines, each with its version."""
    listing = subprocess.run([nm, "--dynamic", "--defined-only", "-P", library], check=True,
                             capture_output=True, text=True).stdout
    functions, variables = {}, set()
    for line in listing.splitlines():
        fields = line.split()
        if len(fields) < 2 or "@@" not in fields[0]:
            continue
        name, version = fields[0].split("@@")
        if fields[1] in FUNCTION_KINDS:
            functions[name] = version
        else:
            variables.add(name)
    return functions, variables


def read_soname(readelf, library):
    listing = subprocess.run([readelf, "--dynamic", library], check=True, capture_output=True,
                             text=True).stdout
    found = re.search(r"\(SONAME\)\s+Library soname: \[(.+)\]", listing)
    if not found:
        sys.exit(f"{library} has no soname")
    return found[1]


def main_system(nm, readelf, library, calls, *user_listings):
    functions, variables = read_library(nm, library)
    wanted = set()
    for listing in user_listings:
        own, needed = read_symbols(nm, read_objects(listing))
        wanted |= needed - own.keys()
    named = sorted(wanted & variables)
    if named:
        sys.exit(f"the program names variables of {library}, which it loads only on demand: "
                 + ", ".join(named))
    taken = sorted(wanted & functions.keys())
    if not taken:
        sys.exit(f"the program calls nothing of {library}")
    write_if_changed(calls, calls_source(read_soname(readelf, library),
                                         table_name(taken, TABLE_NAME), taken, functions))


def main(nm, file, table, calls, library_listing, user_listing):
    offered, _ = read_symbols(nm, read_objects(library_listing))
    own, needed = read_symbols(nm, read_objects(user_listing))
    taken = sorted((needed - own.keys()) & offered.keys())
    variables = [name for name in taken if offered[name] not in FUNCTION_KINDS]
    if variables:
        sys.exit(f"the command set names variables of {file}, which it loads only on demand: "
                 + ", ".join(variables))
    if not taken:
        sys.exit(f"the command set calls nothing of {file}")
    name = table_name(taken, TABLE_NAME)
    write_if_changed(table, table_source(name, taken, f"cmake/library_on_demand.py: what the "
                                                      f"command set calls of {file}"))
    write_if_changed(calls, calls_source(file, name, taken))


if __name__ == "__main__":
    if sys.argv[1:2] == ["--system"] and len(sys.argv) >= 7:
        main_system(*sys.argv[2:])
    elif len(sys.argv) == 7:
        main(*sys.argv[1:])
    else:
        sys.exit(__doc__)
