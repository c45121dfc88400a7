"""Writes the dynamic list of the program, which holds the runtime: it exports what the libraries that
the program loads take from the runtime, and nothing else.

    runtime_exports.py <nm> <list> <runtime objects> <user objects>...

Each argument after the list names a file that lists object files, one a line: first those of the
runtime, then those of each library that uses it. Every symbol that the loader need not know is one
fewer for each look-up to pass and for the tables to hold. The list is rewritten only when its
contents change, so that the program is not linked again for nothing.
"""

import subprocess
import sys
from pathlib import Path

# The kinds of `nm` of a symbol that other objects can bind to: global ones, and the weak and unique
# ones that the compiler makes of templates and inline functions.
GLOBAL_KINDS = set("ABCDGRSTVWiu")
# Those of a reference to a symbol that lies elsewhere: a weak one may stay unresolved.
UNDEFINED_KINDS = set("Uvw")


def read_symbols(nm, objects):
    """The symbols that the objects define for others, and those that they leave undefined."""
    defined, undefined = set(), set()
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
                defined.add(name)
    return defined, undefined


def read_objects(listing):
    return [line for line in Path(listing).read_text().splitlines() if line]


def main(nm, dynamic_list, runtime_listing, *user_listings):
    offered, _ = read_symbols(nm, read_objects(runtime_listing))
    wanted = set()
    for listing in user_listings:
        own, needed = read_symbols(nm, read_objects(listing))
        wanted |= needed - own
    exported = sorted(wanted & offered)

    lines = ["# Made by cmake/runtime_exports.py from the objects of the build.", "{"]
    lines += [f"  {name};" for name in exported]
    lines += ["};", ""]
    text = "\n".join(lines)
    target = Path(dynamic_list)
    if not target.exists() or target.read_text() != text:
        target.write_text(text)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
