"""Holds the doors of a new view by what the build compiled, not by how the sources name them.

    symbols.py --build <build folder> [--ways <source of the build>]

A source may call a class by an alias or a typedef, and the architecture check reads names as
they are written. The compiler names each entity by what it is: in the symbols of an object an
alias is gone, and a class is named by its namespace and its own name. So the objects hold what
the text can hide:

- each view's hold (a specialization of Binding::ViewHold) has code in one object only, that of
  its one source, which compiles it for each kind of change: a second hold of a view, however its
  source names the view, is code of a hold of that view in a second object;
- the class that a new view befriends (Binding::Detail::Requests) has code only in the objects of
  the binding itself, of the request builders that the definition compiler writes, and of the
  tests in REQUEST_MAKERS: a member of it specialized anywhere else, however its source names the
  class, is code of the friend in another object.

The tests' builds compile without optimising, so that every function that a source defines, and
every one of a template that it uses, is code of its object.

With --ways, the source is compiled again once for each `#if WAY == <n>  // <what>: "<fault>"` in
it, defined, in the place of its object, and the check must refuse that with the fault among its
words; as it stands, the source must add no fault.
"""

import argparse
import json
import re
import shlex
import subprocess
import sys
import tempfile
from pathlib import Path

# The two classes in the compiler's own spelling of a name (the Itanium ABI's), in which the first
# name of a namespace is always written out, each with its length, and the same in plain words.
HOLD = ("7Binding8ViewHoldI", "Binding::ViewHold<")
FRIEND = ("7Binding6Detail8Requests", "Binding::Detail::Requests")
# Objects that may have code of the friend, by the folder of their source: the binding, whose
# requests it makes, and the request builders that the definition compiler writes.
FRIEND_HOMES = ("src/requests/binding/", "generated/interfaces/")
# Tests that make a request of every method by the builders' own means, with what they hold.
REQUEST_MAKERS = {
    "tests/definitions/type_registry/": "every declared method, through both serializers",
    "tests/fuzz/reply_packet/": "a reply packet of any method, read as its request reads it",
}
# What the compiler writes before the name of an entity for a thing that it made of it (a guard
# variable, a temporary, a table of its type), and before the name of a function for an entity
# local to it.
MADE_FOR = re.compile(r"^_Z(?:G[VR]|T[ISVTHW])?Z?")
# A nested name, with the qualifiers of a member function (const, volatile, & or &&) before it.
NESTED = re.compile(r"^N[rVK]*[RO]?")
# A line of nm: the object, the value, the kind and the name.
LISTED = re.compile(r"^(?P<object>.+?):[0-9a-fA-F]* \S (?P<name>\S+)$")
WAY = re.compile(r'^#(?:el)?if WAY == (?P<number>\d+)\s+// (?P<what>.+): "(?P<fault>.+)"$',
                 re.MULTILINE)


def compiled(build):
    """Each source of the build with its compiler's words and its object, where that is built."""
    for entry in json.loads((build / "compile_commands.json").read_text()):
        words = shlex.split(entry["command"])
        # A precompiled header is no object.
        if "-o" not in words or not words[words.index("-o") + 1].endswith(".o"):
            continue
        folder = Path(entry["directory"])
        yield Path(entry["file"]), words, folder, folder / words[words.index("-o") + 1]


def place_of(source, root, build):
    """The source's path from the top of the tree, or from the build folder for one it wrote."""
    for top in (build, root):
        try:
            return source.resolve().relative_to(top.resolve()).as_posix()
        except ValueError:
            pass
    return source.as_posix()


def defined_names(objects):
    """The names that each object defines, in the compiler's spelling, aliases resolved: of
    each, the name without what the compiler writes before it."""
    names = {each: [] for each in objects}
    listed = subprocess.run(["nm", "--defined-only", "-A", *map(str, objects)],
                            capture_output=True, text=True)
    if listed.returncode != 0:
        raise SystemExit(f"nm failed:\n{listed.stderr}")
    for line in listed.stdout.splitlines():
        if found := LISTED.match(line):
            names[Path(found["object"])].append(found["name"])
    return names


def scope_of(name):
    """The name of an entity, or of the entity that the compiler made it for, from its outermost
    scope on; empty for a name that is in no namespace or class."""
    if not name.startswith("_Z"):
        return ""
    nested = MADE_FOR.sub("", name, count=1)
    return NESTED.sub("", nested, count=1) if NESTED.match(nested) else ""


def held_view(name):
    """The view whose hold the name is of, in plain words, or None."""
    if not scope_of(name).startswith(HOLD[0]):
        return None
    plain = subprocess.run(["c++filt", name], capture_output=True, text=True).stdout
    start = plain.find(HOLD[1]) + len(HOLD[1])
    depth = 1
    for at in range(start, len(plain)):
        depth += {"<": 1, ">": -1}.get(plain[at], 0)
        if depth == 0:
            return plain[start:at]
    return plain


def check(names):
    """`names` gives, for each source's place, the names that its object defines."""
    holds = {}
    faults = []
    for place, defined in sorted(names.items()):
        for view in sorted({held_view(name) for name in defined} - {None}):
            holds.setdefault(view, []).append(place)
        if any(scope_of(name).startswith(FRIEND[0]) for name in defined) and not place.startswith(
                FRIEND_HOMES + tuple(REQUEST_MAKERS)):
            faults.append(
                f"{place}: its object has code of a member of {FRIEND[1]}, which a new view "
                "befriends: a member of it specialized here would take a change's answer past "
                "the hold")
    for view, places in sorted(holds.items()):
        if len(places) > 1:
            faults += [
                f"{place}: its object has code of a hold of the view {view}, as "
                f"{' and '.join(other for other in places if other != place)} has: a view has "
                "one hold, and a second would take its answers past the first"
                for place in places
            ]
    return faults


def try_ways(source, words, folder, build, root, names):
    """Compiles each way of the source in place of its object; the faults of those not refused."""
    faults = []
    ways = list(WAY.finditer(source.read_text()))
    if not ways:
        return [f"{source}: no way past a door is written"]
    place = place_of(source, root, build)
    at = words.index("-o")
    with tempfile.TemporaryDirectory() as scratch:
        for way in ways:
            object_file = Path(scratch, f"way{way['number']}.o")
            made = subprocess.run(
                words[:at] + ["-o", str(object_file), f"-DWAY={way['number']}"] + words[at + 2:],
                cwd=folder, capture_output=True, text=True)
            if made.returncode != 0:
                faults.append(f"{place}: way {way['number']}, {way['what']}: does not compile:\n"
                              f"{made.stderr}")
                continue
            tried = dict(names, **{place: defined_names([object_file])[object_file]})
            found = [fault for fault in check(tried) if fault.startswith(place + ":")]
            if not any(way["fault"] in fault for fault in found):
                faults.append(f"{place}: way {way['number']}, {way['what']}: not refused, "
                              f"as \"{way['fault']}\": {found}")
            else:
                print(f"{place}: way {way['number']}, {way['what']}: refused")
    return faults


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--ways", type=Path, action="append", default=[])
    options = parser.parse_args(arguments)

    sources = [each for each in compiled(options.build) if each[3].is_file()]
    if not sources:
        raise SystemExit(f"{options.build}: no object is built")
    by_object = defined_names([each[3] for each in sources])
    names = {place_of(source, options.root, options.build): by_object[object_file]
             for source, _, _, object_file in sources}
    faults = check(names)
    for way_source in options.ways:
        entry = next((each for each in sources if each[0].resolve() == way_source.resolve()), None)
        if entry is None:
            faults.append(f"{way_source}: the build compiles no such file")
            continue
        faults += try_ways(*entry[:3], options.build, options.root, names)
    for fault in faults:
        print(fault)
    print(f"{len(names)} objects: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
