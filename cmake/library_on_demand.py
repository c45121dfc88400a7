"""Writes what lets the command set load a library of its own only when one of its functions is
first called, on x86-64: the library's table of those functions, and the command set's jumps
through it.

    library_on_demand.py <nm> <file> <table> <calls> <library objects> <user objects>

<file> is the library's file name, which is looked for in the folder of the command set. <table> is
a source of the library, <calls> one of the command set. The last two arguments name files that
list object files, one a line: those of the library, and those of the command set.

A library that a start would load only to leave it unused costs every start its search, its
mapping and its relocations. So the command set calls the library's functions by their places in
one table, as it calls the runtime's, and the first call opens the library and finds the table by
its name, through HalvaneOpenLibrary, which fails with an error that names the file. The table's
name holds a digest of the list of its functions, so that a library of another build fails to be
opened rather than being called at the wrong places. Only functions can be reached so: a variable
of the library that the command set names fails the build here. Every output is rewritten only when
its contents change, so that nothing is linked again for nothing.
"""

import sys

from runtime_exports import (FUNCTION_KINDS, quoted, read_objects, read_symbols, table_name,
                             table_source, write_if_changed)

# What the library exports for the table.
TABLE_NAME = "HalvaneLibraryFunctions"
# What the command set defines to open a library and give its table.
OPENER = "HalvaneOpenLibrary"
# The registers that may carry a call's arguments, kept while the library is opened: the integer
# ones, %rax (the vector registers used by a call of variable arguments), and %xmm0 to %xmm7.
SAVED = ["rdi", "rsi", "rdx", "rcx", "r8", "r9", "rax", "r11"]
VECTORS = 8
# Below the pushes: the vector registers, and 8 bytes that align the stack to 16 at the call.
VECTOR_BYTES = 16 * VECTORS + 8


def calls_source(file, name, functions):
    """Each function is a jump through its entry of the table, once it is known, under the
    function's own name, which the command set keeps to itself. Before that, it jumps to the
    opener with the function's place in %r11, which is free at a call, as in any procedure linkage
    table; the opener keeps the arguments, opens the library, and jumps on to the function, or
    lets the error of the opening be thrown through it to the caller."""
    table, opener, file_text, name_text = (f".LHalvaneTable_{name}", f".LHalvaneOpen_{name}",
                                           f".LHalvaneFile_{name}", f".LHalvaneName_{name}")
    lines = ["// Made by cmake/library_on_demand.py: how the command set calls " + file + ".",
             'asm(R"(',
             "  .section .rodata",
             f"{file_text}:",
             f'  .asciz "{file}"',
             f"{name_text}:",
             f'  .asciz "{name}"',
             "  .bss",
             "  .balign 8",
             f"{table}:",
             "  .zero 8",
             "  .text",
             "  .balign 16"]
    for index, function in enumerate(functions):
        lines += [f"  .globl {quoted(function)}",
                  f"  .hidden {quoted(function)}",
                  f"  .type {quoted(function)}, @function",
                  f"{quoted(function)}:",
                  "  .cfi_startproc",
                  f"  movq {table}(%rip), %r11",
                  "  testq %r11, %r11",
                  "  jz 1f",
                  f"  jmpq *{8 * index}(%r11)",
                  "1:",
                  f"  movl ${index}, %r11d",
                  f"  jmp {opener}",
                  "  .cfi_endproc",
                  f"  .size {quoted(function)}, .-{quoted(function)}"]
    lines += [f"  .type {opener}, @function",
              f"{opener}:",
              "  .cfi_startproc"]
    for register in SAVED:
        lines += [f"  pushq %{register}", "  .cfi_adjust_cfa_offset 8"]
    lines += [f"  subq ${VECTOR_BYTES}, %rsp", f"  .cfi_adjust_cfa_offset {VECTOR_BYTES}"]
    lines += [f"  movdqu %xmm{vector}, {16 * vector}(%rsp)" for vector in range(VECTORS)]
    lines += [f"  leaq {file_text}(%rip), %rdi",
              f"  leaq {name_text}(%rip), %rsi",
              f"  call {OPENER}@PLT",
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
    if len(sys.argv) != 7:
        sys.exit(__doc__)
    main(*sys.argv[1:])
