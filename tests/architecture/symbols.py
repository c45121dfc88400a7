"""Holds the doors of a new view by what the build compiled, not by how the sources name them.

    symbols.py --build <build folder> [--ways <source of the build>]

A source may call a class by an alias or a typedef, and the architecture check reads names as
they are written. The compiler names each entity by what it is: in the symbols of an object an
alias is gone, and a class is named by its namespace and its own name. So the objects hold what
the text can hide:

- each view's hold (a specialization of Binding::ViewHold) has code in one object only, that of
  its one source, which compiles it for each kind of change: a second hold of a view, however its
  source names the view, is code of a hold of that view in a second object;
- an object that holds a new view for a kind of change (has code of NewView's Hold for it) calls
  the Hold of the view's hold for that kind, or has it: a second hold whose Hold is another's, as
  a base's, has no code of its own, but the new view's Hold of its object calls that other;
- no object has code of a member of a new view (Binding::NewView) as its own, which only a
  specialization of the member has, however its source names the new view: the code of the
  template is a weak copy in each object that uses it;
- the class that a new view befriends (Binding::Detail::Requests) has code only in the objects of
  the binding itself, of the request builders that the definition compiler writes, of the model
  of the disks, which gives its view to the requests that read it, and of the tests in
  REQUEST_MAKERS (a jump of CALL_TABLES to its maker, which the model calls, is no code of it): a
  member of it specialized anywhere else, however its source names the class, is code of the
  friend in another object;
- the class that a method names as its door (the Door of a Binding::DoorKey<Door>, which alone
  can make the key) has code or data in one object only, and no other object but those of the
  binding, the builders, REQUEST_MAKERS and CALL_TABLES names a function that takes its key: a
  class of its name defined again, however its source spells the definition (under a macro, say),
  has code of the door in a second object, or names a function behind the door from an object not
  the door's.

The tests' builds compile without optimising, so that every function that a source defines, and
every one of a template that it uses, is code of its object. An object compiled with optimising
may have such code folded into its callers, where no symbol shows it: the check refuses an object
that its build optimises where the others are not, and, where the build optimises them all, holds
what it can see and says that it cannot hold the rest (the exit status SKIPPED, which ctest
reports as a skip, where nothing that it sees is amiss).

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
NEW_VIEW = ("7Binding7NewViewI", "Binding::NewView<")
# The kinds of nm for code or data that an object has as its own and no other may have: the code
# of a template that a source uses is a weak copy in each object, and only a specialization of a
# member is the object's own.
OWN = "TDBR"
# Objects that may have code of the friend, by the folder of their source: the binding, whose
# requests it makes, the request builders that the definition compiler writes, and the model of
# the disks, which alone gives its view to the requests of the methods that read it.
FRIEND_HOMES = ("src/requests/binding/", "generated/interfaces/",
                "src/domains/disk_new_view/disk_model.cpp")
# Tests that make a request of every method by the builders' own means, with what they hold.
REQUEST_MAKERS = {
    "tests/definitions/type_registry/": "every declared method, through both serializers",
    "tests/fuzz/reply_packet/": "a reply packet of any method, read as its request reads it",
}
# The tables through which the command set calls the runtime, which the build writes from the
# objects (cmake/runtime_exports.py): each function that they name is a jump to that function.
CALL_TABLES = ("runtime_calls.cpp", "runtime_functions.cpp")
# The key of a door, in the compiler's spelling, where the first name of its namespace may be
# written as a substitution, and in plain words, with the door's name.
DOOR_KEY = "7DoorKeyI"
DOOR_KEY_PLAIN = re.compile(r"\bBinding::DoorKey<(?P<door>(?:\w+::)*\w+)>")
# The exit status that ctest is told to report as a skip: nothing that the check saw is amiss,
# but it could not see all.
SKIPPED = 77
# What the compiler writes before the name of an entity for a thing that it made of it (a guard
# variable, a temporary, a table of its type), and before the name of a function for an entity
# local to it.
MADE_FOR = re.compile(r"^_Z(?:G[VR]|T[ISVTHW])?Z?")
# A nested name, with the qualifiers of a member function (const, volatile, & or &&) before it.
NESTED = re.compile(r"^N[rVK]*[RO]?")
# A line of nm: the object, the value, the kind and the name.
LISTED = re.compile(r"^(?P<object>.+?):[0-9a-fA-F ]* (?P<kind>\S) (?P<name>\S+)$")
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


def symbols_of(objects):
    """What each object defines, what it uses of others, and what it defines as its own alone
    (not as one copy of many, as the code of a template is), each name in the compiler's
    spelling, aliases resolved: {object: (defined, used, own)}."""
    symbols = {each: ([], [], []) for each in objects}
    listed = subprocess.run(["nm", "-A", *map(str, objects)], capture_output=True, text=True)
    if listed.returncode != 0:
        raise SystemExit(f"nm failed:\n{listed.stderr}")
    for line in listed.stdout.splitlines():
        if found := LISTED.match(line):
            defined, used, own = symbols[Path(found["object"])]
            (used if found["kind"] in "Uw" else defined).append(found["name"])
            if found["kind"] in OWN:
                own.append(found["name"])
    return symbols


def scope_of(name):
    """The name of an entity, or of the entity that the compiler made it for, from its outermost
    scope on; empty for a name that is in no namespace or class."""
    if not name.startswith("_Z"):
        return ""
    nested = MADE_FOR.sub("", name, count=1)
    return NESTED.sub("", nested, count=1) if NESTED.match(nested) else ""


def in_plain_words(names):
    """Each name as the compiler's words for it read."""
    names = sorted(set(names))
    if not names:
        return {}
    plain = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True,
                           text=True, check=True).stdout.splitlines()
    return dict(zip(names, plain))


def arguments_after(plain, head):
    """The template arguments that follow the first `head` in the plain words, and the rest."""
    start = plain.find(head)
    if start < 0:
        return None, ""
    start += len(head)
    depth = 1
    for at in range(start, len(plain)):
        depth += {"<": 1, ">": -1}.get(plain[at], 0)
        if depth == 0:
            return plain[start:at], plain[at + 1:]
    return plain[start:], ""


def holds_of(names, scope, plain, member="::Hold<"):
    """Of the names in the class `scope` (ViewHold or NewView), the view of each, and with it the
    kind of change of each that is its `member` for one, the hold of ViewHold or the member of
    NewView that calls it (None for other names)."""
    found = set()
    for name in names:
        if scope_of(name).startswith(scope[0]):
            view, rest = arguments_after(plain[name], scope[1])
            change = arguments_after(rest, member)[0] if rest.startswith(member) else None
            found.add((view, change))
    return found


def optimising(words):
    """The compiler's word that optimises the object (the last -O word holds, and -O0 does not
    optimise), or one that leaves the code to the linker; None where there is none."""
    level = next((word for word in reversed(words) if word.startswith("-O")), "-O0")
    if level != "-O0":
        return level
    return next((word for word in words if word.startswith("-flto")), None)


def mangled_scope(name):
    """The nested name of a class of plain words (A::B), as the compiler begins it."""
    return "".join(f"{len(part)}{part}" for part in name.split("::"))


def check_doors(symbols, optimised=False):
    """Each door's code in one object, and its key named in no other but the binding's. Where the
    build optimises every object, a door whose code shows in none may have had it all folded into
    its callers: its own object cannot be told, and the door is not held."""
    keyed = in_plain_words(name for defined, used, _ in symbols.values()
                           for name in defined + used if DOOR_KEY in name)
    doors = {found["door"] for plain in keyed.values() for found in DOOR_KEY_PLAIN.finditer(plain)}
    faults = []
    for door in sorted(doors):
        scope = mangled_scope(door)
        homes = [place for place, (defined, _, _) in sorted(symbols.items())
                 if any(scope_of(name).startswith(scope) for name in defined)]
        if not homes and optimised:
            continue
        if len(homes) > 1:
            faults += [
                f"{place}: its object has code of the door {door}, as "
                f"{' and '.join(other for other in homes if other != place)} has: a door is "
                "defined once, and a second class of its name would make its keys"
                for place in homes
            ]
        for place, (defined, used, _) in sorted(symbols.items()):
            if place in homes or place in CALL_TABLES or place.startswith(
                    FRIEND_HOMES + tuple(REQUEST_MAKERS)):
                continue
            if any(f"Binding::DoorKey<{door}>" in keyed.get(name, "") for name in defined + used):
                faults.append(
                    f"{place}: its object names a method behind the door {door}, which only the "
                    "door's own object asks for: a class of its name defined here would make "
                    "its keys")
    return faults


def check(symbols, optimised=False):
    """`symbols` gives, for each source's place, what its object defines and what it uses."""
    plain = in_plain_words(
        name for defined, used, _ in symbols.values() for name in defined + used
        if scope_of(name).startswith((HOLD[0], NEW_VIEW[0])))
    holds = {}
    faults = []
    for place, (defined, used, own) in sorted(symbols.items()):
        faults += [
            f"{place}: its object has code of {plain[name]} of its own, which only a "
            "specialization of it has: its code would take a change's answer past the hold"
            for name in own if scope_of(name).startswith(NEW_VIEW[0])
        ]
        held = holds_of(defined, HOLD, plain)
        for view in sorted({view for view, _ in held}):
            holds.setdefault(view, []).append(place)
        called = held | holds_of(used, HOLD, plain)
        for view, change in sorted(each for each in holds_of(defined, NEW_VIEW, plain, "::HoldTo<")
                                   if each[1] is not None):
            if (view, change) not in called:
                faults.append(
                    f"{place}: its object has a new view of {view} held for {change} by "
                    f"something else than {HOLD[1]}{view}>::Hold: its answers would pass the "
                    "view's one hold by")
        # A call table's jump to the friend's one maker, which the model calls from the command
        # set, is named as the maker and is no code of the friend's.
        if any(scope_of(name).startswith(FRIEND[0]) for name in defined) and not place.startswith(
                FRIEND_HOMES + tuple(REQUEST_MAKERS)) and place not in CALL_TABLES:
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
    return faults + check_doors(symbols, optimised)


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
            tried = dict(names, **{place: symbols_of([object_file])[object_file]})
            found = [fault for fault in check(tried) if fault.startswith(place + ":")]
            if not any(way["fault"] in fault for fault in found):
                faults.append(f"{place}: way {way['number']}, {way['what']}: not refused, "
                              f"as \"{way['fault']}\": {found}")
            else:
                print(f"{place}: way {way['number']}, {way['what']}: refused")
    return faults


def by_place(objects):
    """The symbols of the objects, each given as (place of its source, compiler's words, symbols),
    by the place of their source: a source that the build compiles into several objects (the
    tables of calls, for the program and for a test) has what they all define and use. Also the
    flag that optimises each place, where one of its objects is so compiled, and whether every
    object is: {place: (defined, used, own)}, {place: flag}, bool."""
    names = {}
    optimised = {}
    every = True
    for place, words, (defined, used, own) in objects:
        merged = names.setdefault(place, ([], [], []))
        merged[0].extend(defined)
        merged[1].extend(used)
        merged[2].extend(own)
        flag = optimising(words)
        every = every and flag is not None
        if flag:
            optimised.setdefault(place, flag)
    return names, optimised, every and bool(names)


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=Path)
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--ways", type=Path, action="append", default=[])
    options = parser.parse_args(arguments)

    sources = [each for each in compiled(options.build) if each[3].is_file()]
    if not sources:
        raise SystemExit(f"{options.build}: no object is built")
    by_object = symbols_of([each[3] for each in sources])
    names, optimised, all_optimised = by_place(
        (place_of(source, options.root, options.build), words, by_object[object_file])
        for source, words, _, object_file in sources)
    faults = check(names, all_optimised)
    if all_optimised:
        for fault in faults:
            print(fault)
        print(f"{len(names)} objects: {len(faults)} faults; every object is compiled with "
              f"{sorted(set(optimised.values()))[0]}, where code that a source defines inline may "
              "be folded into its callers and show no symbol: the doors are held here only as far "
              "as the symbols show them, and the ways are not tried. The tests' build, which does "
              "not optimise, holds them whole.")
        return 1 if faults else SKIPPED
    faults += [
        f"{place}: its object is compiled with {flag}, where the rest of the build is not: code "
        "that it defines inline may be folded into its callers and show no symbol, so the doors "
        "are not held in it"
        for place, flag in sorted(optimised.items())
    ]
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
