"""Holds every #include of the sources to what their CMakeLists.txt and docs/architecture.md allow.

    check.py --root <source folder> --map <build folder>/components.txt

The map is written by the build (halvane_write_component_map). A file belongs to the target that
compiles it, or else to the target of the innermost folder that holds it. An include is allowed
when the includer's target links the included file's target, itself or through others as CMake
does. Besides, a file's layer is the top folder of src/ that holds it, and the layer table of the
document orders those folders: a file includes only files of its own layer and of those before it
in the table, a component links only components of those, the host uses nothing of the command
set, and a command is included only by the list of all of them. Every top folder of src/ is a row
of the table, and every row a folder. An include that names no file in quotes or angle brackets is
refused, since it cannot be followed. Each folder of a layer but the commands' (src/<layer>/<room>)
has its tests in the same path under tests/. A library that a command opens on demand has its
sources in one room of its own, in the lowest layer that has all it uses. Every path of the tree
that the document gives in backticks is there, written from the top of the tree.

A service's report is read only through the readers of reports, a component of their own
(`framework/report_reading`), which hold every row of a read for a key to that key: ReadReport
named anywhere else below src/ is refused, as a call, a pointer to the member or a using, but
where a report access declares or defines it.

A method declared `through <Class>` is asked for only with a key that the class alone can make,
and the compiler refuses any other way (tests/architecture/doors holds it to that). What the types
cannot see is a second class of the same name, made to have a key: the class that a definition
names as a door is defined in one file below src/, tests/, tools/ and bench/, and in one only.
Likewise the class that a new view befriends has no member specialized but where it is defined,
the new view itself and its members are specialized nowhere, and each kind of view has one hold
(a specialization of ViewHold), in one file. tests/architecture/symbols.py holds the friend and
the holds again by what the build compiled, where an alias or a typedef is gone.

Error codes are declared in headers, one form only (`inline constexpr ErrorCode Name = <number>;`),
and no number is declared twice below src/, in whatever namespace: the codes of all components
share one space, which scripts read. A code is found in whatever form declares it: with its value
in parentheses or braces, as `auto`, under another name of the type, in a table or in an
enumeration over the type.
"""

import argparse
import posixpath
import re
import sys
from dataclasses import dataclass, field
from pathlib import Path, PurePosixPath

# Any line that includes: what follows must be a name in quotes or angle brackets. A header of
# ours written with angle brackets builds as well, and is held to the same rules; an angle include
# that names no file of ours is a system header.
INCLUDE = re.compile(r"^[ \t]*#[ \t]*include(?:_next)?\b[ \t]*(?P<rest>.*)$", re.MULTILINE)
INCLUDED = re.compile(r'(?:"(?P<quoted>[^"]+)"|<(?P<angled>[^>]+)>)\s*(?://.*|/\*.*)?')
# The type of codes is spelled ErrorCode, with or without Common::, or by a name that the file
# gives it; it may be an argument of a template, as in std::array<ErrorCode, 2>.
ALIAS = re.compile(
    r"^[ \t]*(?:using\s+(?P<using>\w+)\s*=\s*(?:typename\s+)?(?:::)?(?:Common::)?ErrorCode\s*;"
    r"|typedef\s+(?:::)?(?:Common::)?ErrorCode\s+(?P<typedef>\w+)\s*;)",
    re.MULTILINE,
)
# Comments, and texts, so that no "//" inside a text reads as a comment. A quote after a digit
# separates digits.
COMMENT_OR_TEXT = re.compile(
    r""""(?:\\.|[^"\\\n])*"|(?<![0-9A-Fa-f])'(?:\\.|[^'\\\n])*'|//[^\n]*|/\*.*?\*/""",
    re.DOTALL,
)
NUMBER = re.compile(r"\b(?:0[xX][0-9A-Fa-f']+|0[bB][01']+|\d[\d']*)[uUlL]*\b")
PLAIN_SPECIFIERS = ["inline", "constexpr"]
GENERATED_DOMAIN = re.compile(r"^(types|interfaces)/([^/]+)\.h$")
SOURCE_SUFFIXES = (".cpp", ".h")
SCANNED = ("src", "tests", "tools", "bench")
# Below this, every file has the layer of its top folder.
LAYERED = ("src/",)
COMMANDS = "commands"
HOST = "host"
COMMAND_SET = "command_set"
COMMAND_LIST = "src/commands/load_addons.cpp"
# The one component that reads reports, and the name by which any other file would reach
# ReadReport; but the declaration of the member, or of one that overrides it, which ends what it
# returns.
REPORT_READER = "src/framework/report_reading"
REPORT_READ = re.compile(r"\bReadReport\b")
REPORT_DECLARED = re.compile(r"\bError\s+(?:\w+::)?$")
# The classes that definitions name as the doors of methods, and a definition of a class.
DEFINITIONS = "src/definitions"
DOOR = re.compile(r"\bthrough\s+(?:::)?(?P<door>(?:\w+::)*\w+)")
# A base clause's colon is one alone: `struct Door::Member {` defines a member, not the door.
CLASS_DEFINED = r"\b(?:class|struct)\s+(?:\w+::)*{}\b(?:\s+final)?\s*(?::(?!:)[^;{{]*)?\{{"
# The one class that a new view befriends, which reads a change's answer into it, and a
# specialization of one of that class's members, whose body would share its friendship; and the
# hold of a kind of view, a specialization of ViewHold.
NEW_VIEW = "src/requests/binding/new_view.h"
FRIEND = re.compile(r"\bfriend\s+class\s+(?:::)?(?P<friend>(?:\w+::)*\w+)\s*;")
MEMBER_SPECIALIZED = r"\btemplate\s*<\s*>[^;{{}}]*?\b{}\s*::"
# A specialization of the new view itself, explicit or partial, or an explicit one of a member of
# one of its specializations: a template cannot be specialized under another name, so its name
# is spelt in each.
NEW_VIEW_SPECIALIZED = re.compile(
    r"\btemplate\s*<[^<>;{}]*>\s*(?:class|struct)\s+(?:(?:::)?\w+::)*NewView\s*<"
    r"|\btemplate\s*<\s*>[^;{}]*?\bNewView\s*<[^;{}]*?>\s*::"
)
HOLD_SPECIALIZED = re.compile(
    r"\btemplate\s*<\s*>\s*(?:struct|class)\s+(?:(?:::)?\w+::)*ViewHold\s*<\s*(?:::)?"
    r"(?P<view>[\w:\s]+?)\s*>\s*(?:final\s*)?[:{]"
)
# What a message quotes of a value that an option took is what the line shows of it, which the
# parser's placing makes and each option keeps (OptionConsumerBase::Show), never a mask of its raw
# text made again. MaskValue makes that form: it is called only by these files, each with why.
VALUE_MASK = re.compile(r"\bMaskValue\s*\(")
VALUE_MASKERS = {
    # Where it is declared and defined, and where the placing's rules make a value's shown form.
    "src/framework/utils/secret_arguments.h",
    "src/framework/utils/secret_arguments.cpp",
    # The shown forms of the values that an option reads otherwise than they are written, as a
    # variable's text, where the placing shows the written text as typed.
    "src/host/options/parsed_options.cpp",
    # A function of its own of that name, over the values of a record.
    "src/data/por/masked_copy.cpp",
    # Texts that a service answers, which no option gave: the paths that a backup holds, and the
    # URI of a backup made.
    "src/commands/restore/file/file_restore_option_set.cpp",
    "src/commands/backup/common/common_backup_command.cpp",
}
# Folders side by side that include each other hide which of them lies below, even within a
# layer. These are the pairs that must, each with why; once each layer has a folder of its own,
# none does.
INTERLEAVED = set()
# The libraries that a command opens when it first needs them, each with the one room that holds
# its sources: a newcomer finds the library's code by its name, and the room lies in the lowest
# layer that has all that the library uses.
ON_DEMAND = {"plans": "src/requests/plan_exchange"}
# The top folders of the tree, from which the document writes every path of it. A path that starts
# otherwise (`bin/halvcmd`, `lib/halvane/...`) is one of the build's files, and is not looked for.
TREE_TOPS = ("src", "tests", "tools", "bench", "cmake", "docs", "scripts", "resources")
# A name in backticks, all of one word, that holds a slash: the document's way to write a path.
DOCUMENT_PATH = re.compile(r"`(?P<path>[^`\s]*/[^`\s]*)`")


@dataclass
class Target:
    name: str
    folder: str  # relative to the root; "" for the root itself
    binary: str
    links: list
    sources: list = field(default_factory=list)


def read_map(text, root):
    """The targets of a components.txt, with paths made relative to `root`."""

    def relative(path):
        path = PurePosixPath(path)
        try:
            return str(path.relative_to(root)) if path != PurePosixPath(root) else ""
        except ValueError:
            return None  # generated, or outside the tree

    targets = {}
    for line in text.splitlines():
        if not line.strip():
            continue
        name, folder, binary, links, sources = (line.split("\t") + [""] * 5)[:5]
        own = [relative(each) for each in sources.split(";") if each]
        targets[name] = Target(
            name,
            relative(folder) or "",
            binary,
            list(dict.fromkeys(each for each in links.split(";") if each)),
            [each for each in own if each],
        )
    return targets


def read_layers(document):
    """The folders of src/ in the rows of the table under "## Layers", lowest first."""
    section = document.split("\n## Layers", 1)[1].split("\n## ", 1)[0]
    rows = [line for line in section.splitlines() if line.startswith("|")]
    layers = []
    for row in rows[2:]:
        folder = re.fullmatch(r"`([^`/]+)/?`", row.strip("|").split("|")[0].strip())
        if folder:
            layers.append(folder[1])
    return layers


def layer_of(path, layers):
    """The layer of a file or folder: its top folder of src/, if the table has it; else None."""
    parts = PurePosixPath(path).parts
    if len(parts) < 2 or parts[0] != "src" or parts[1] not in layers:
        return None
    return parts[1]


class Tree:
    def __init__(self, targets, exists):
        self.targets = targets
        self.exists = exists
        self.by_folder = {}
        self.by_source = {}
        for target in targets.values():
            self.by_folder.setdefault(target.folder, []).append(target)
            for source in target.sources:
                self.by_source.setdefault(source, []).append(target)

    def folder_owners(self, path):
        folder = PurePosixPath(path).parent
        while True:
            owners = self.by_folder.get("" if str(folder) == "." else str(folder))
            if owners and str(folder) != ".":
                return owners
            if str(folder) in (".", ""):
                return []
            folder = folder.parent

    def owners(self, path):
        return self.by_source.get(path) or self.folder_owners(path)

    def resolve(self, included, includer, quoted):
        """The file and the targets that an include names, or None for one that is not ours. A
        quoted name is looked for beside its includer first, as the compiler does, and each name
        is taken as the path it really is, its `.` and `..` resolved, so that the layer is that of
        the file reached."""
        beside = [posixpath.join(posixpath.dirname(includer), included)] if quoted else []
        for candidate in beside + ["src/" + included, included]:
            candidate = posixpath.normpath(candidate)
            if not candidate.startswith("../") and self.exists(candidate):
                return candidate, self.folder_owners(candidate)
        domain = GENERATED_DOMAIN.match(included)
        if domain and f"{domain[1]}_{domain[2]}" in self.targets:
            return included, [self.targets[f"{domain[1]}_{domain[2]}"]]
        if included.startswith("messages/") and "core" in self.targets:
            return included, [self.targets["core"]]
        return None

    def reachable(self, target):
        """What a target links, directly or through the usage of those, as CMake does."""
        seen, stack = set(), list(target.links)
        while stack:
            name = stack.pop()
            if name in seen:
                continue
            seen.add(name)
            used = self.targets.get(name)
            if used:
                stack.extend(used.links)
        return seen


def find_cycles(targets):
    cycles, state = [], {}

    def visit(name, path):
        state[name] = "open"
        for used in targets[name].links:
            if used not in targets:
                continue
            if state.get(used) == "open":
                cycles.append(path[path.index(used) :] + [used])
            elif used not in state:
                visit(used, path + [used])
        state[name] = "done"

    for name in sorted(targets):
        if name not in state:
            visit(name, [name])
    return cycles


def line_of(text, position):
    return text.count("\n", 0, position) + 1


def number(literal):
    """The value of a C++ integer literal."""
    digits = literal.replace("'", "").rstrip("uUlL")
    return int(digits, 8) if re.fullmatch(r"0[0-7]+", digits) else int(digits, 0)


def without_comments(text):
    """The text with its comments and the insides of its texts blanked out, lines and columns
    kept where they were."""

    def blank(match):
        found = match.group(0)
        if found[0] in "\"'":
            return found[0] + " " * (len(found) - 2) + found[-1]
        return re.sub(r"[^\n]", " ", found)

    return COMMENT_OR_TEXT.sub(blank, text)


def code_patterns(text):
    """A constant of the type of codes, and an enumeration over it, in any form that compiles,
    for the names that the text gives the type. A value may be written after "=", in braces or in
    parentheses, and a long one may be broken; `auto` holds a code when its value names the type.
    Parentheses that hold a type and a name are those of a function, not a value. A declaration
    begins a line or follows a statement or a brace."""
    names = ["ErrorCode"] + [
        alias["using"] or alias["typedef"] for alias in ALIAS.finditer(text)
    ]
    name = "(?:" + "|".join(names) + ")"
    spelled = (
        rf"(?:(?:::)?(?:Common::)?{name}\b|[\w:]+<[^;{{}}=]*?\b{name}\b[^;{{}}=]*>)"
    )
    constant = re.compile(
        r"(?:^|(?<=[;{}]))[ \t]*(?P<specifiers>(?:(?:static|inline|constexpr|constinit|const)\s+)*)"
        rf"(?P<type>{spelled}(?P<east>\s+const)?|auto)\s+"
        r"(?P<name>\w+)\s*(?P<array>(?:\[[^\]]*\]\s*)*)"
        r"(?P<value>=[^;]*?|\{[^;]*?\}|\((?:(?!\w\s+\w)[^;(){}])*\))\s*;",
        re.MULTILINE,
    )
    enumeration = re.compile(
        rf"\benum\s+(?:class\s+|struct\s+)?(?:\w+\s*)?:\s*{spelled}\s*\{{(?P<body>[^}}]*)\}}"
    )
    return constant, enumeration, re.compile(rf"\b{name}\b")


def declared_codes(text):
    """(name, position, literals, plain) of each code that the text declares with a number."""
    text = without_comments(text)
    constant, enumeration, names_type = code_patterns(text)
    for declared in constant.finditer(text):
        value = declared["value"]
        literals = NUMBER.findall(value)
        if not literals:
            continue
        specifiers = declared["specifiers"].split()
        if declared["type"] == "auto" and not names_type.search(value):
            continue
        # A variable or a member that starts at zero holds no code yet.
        if not specifiers and not declared["east"] and all(number(n) == 0 for n in literals):
            continue
        plain = (
            specifiers == PLAIN_SPECIFIERS
            and declared["type"] != "auto"
            and not declared["east"]
            and not declared["array"]
            and value.startswith("=")
            and NUMBER.fullmatch(value[1:].strip()) is not None
        )
        yield declared["name"], declared.start("name"), literals, plain
    for declared in enumeration.finditer(text):
        body, start = declared["body"], declared.start("body")
        for enumerator in re.finditer(r"(?P<name>\w+)\s*=\s*(?P<value>[^,]*)", body):
            literals = NUMBER.findall(enumerator["value"])
            if literals:
                yield enumerator["name"], start + enumerator.start(), literals, False


def check_codes(sources):
    """Each code is declared once, in a header, in the one form that this check reads."""
    faults, first = [], {}
    for path, text in sorted(sources.items()):
        if not path.startswith(LAYERED):
            continue
        for name, position, literals, plain in declared_codes(text):
            where = f"{path}:{line_of(text, position)}"
            if path.endswith(".cpp"):
                faults.append(f"{where}: {name} is a code: declare it in its component's header")
            elif not plain:
                faults.append(
                    f"{where}: {name} is a code: write it inline constexpr ErrorCode {name} = "
                    "<number>;"
                )
            for literal in literals:
                other, place = first.setdefault(number(literal), (name, where))
                if place != where:
                    faults.append(f"{where}: {name} is {literal}, which {place} declares as {other}")
    return faults


def check_report_reads(sources, reader=REPORT_READER):
    """A report is read through the one reader, which holds the rows of a read for a key to it."""
    faults = []
    for path, text in sorted(sources.items()):
        if not path.startswith(LAYERED) or path.startswith(reader + "/"):
            continue
        text = without_comments(text)
        for call in REPORT_READ.finditer(text):
            if REPORT_DECLARED.search(text, 0, call.start()):
                continue
            faults.append(
                f"{path}:{line_of(text, call.start())}: reads a report past {reader}, whose "
                "readers hold the rows of a key to it"
            )
    return faults


def check_doors(sources, definitions):
    """Each class that `definitions` (each path to its text) name as a door is defined once."""
    doors = {}
    for path, text in sorted(definitions.items()):
        text = without_comments(text)
        for named in DOOR.finditer(text):
            doors.setdefault(named["door"], f"{path}:{line_of(text, named.start())}")
    faults = []
    for door, where in sorted(doors.items()):
        name = door.rsplit("::", 1)[-1]
        defined = re.compile(CLASS_DEFINED.format(re.escape(name)))
        places = []
        for path, text in sorted(sources.items()):
            text = without_comments(text)
            places += [f"{path}:{line_of(text, each.start())}" for each in defined.finditer(text)]
        if not places:
            faults.append(f"{where}: the door {door} is defined in no file")
        for place in places[1:]:
            faults.append(
                f"{place}: defines {door} again, which {places[0]} defines as the door that "
                f"{where} names: a class of its name would make its keys"
            )
    return faults


def check_view_doors(sources, new_view=NEW_VIEW):
    """A change's answer is taken out of its new view by the view's one hold alone: no member of
    the class that the view befriends is specialized but in the file that defines the class, for
    the body of one would read the answer as it liked, and the hold of each kind of view is
    written in one file only, for a second one of the same view would hold nothing."""
    faults = []
    befriending = without_comments(sources.get(new_view, ""))
    for friend in [named["friend"] for named in FRIEND.finditer(befriending)]:
        name = friend.rsplit("::", 1)[-1]
        defined = re.compile(CLASS_DEFINED.format(re.escape(name)))
        specialized = re.compile(MEMBER_SPECIALIZED.format(re.escape(name)))
        for path, text in sorted(sources.items()):
            text = without_comments(text)
            if defined.search(text):
                continue
            faults += [
                f"{path}:{line_of(text, each.start())}: specializes a member of {friend}, which "
                f"{new_view} befriends: its body would take a change's answer past the hold"
                for each in specialized.finditer(text)
            ]
    for path, text in sorted(sources.items()):
        if path == new_view:
            continue
        text = without_comments(text)
        faults += [
            f"{path}:{line_of(text, each.start())}: specializes the new view of {new_view}, or a "
            "member of it: its code would take a change's answer past the hold"
            for each in NEW_VIEW_SPECIALIZED.finditer(text)
        ]
    holds = {}
    for path, text in sorted(sources.items()):
        text = without_comments(text)
        for each in HOLD_SPECIALIZED.finditer(text):
            view = re.sub(r"\s+", "", each["view"])
            holds.setdefault(view, []).append(f"{path}:{line_of(text, each.start())}")
    for view, places in sorted(holds.items()):
        faults += [
            f"{place}: holds the view {view} again, which {places[0]} holds: a second hold of a "
            "view would take its answers past the first"
            for place in places[1:]
        ]
    return faults


def check_value_masks(sources, maskers=VALUE_MASKERS):
    """A message quotes a value that an option took as the line shows it, never by masking its
    raw text again: MaskValue is called only by the files that make a shown form or mask a text
    that no option gave."""
    faults = []
    called = set()
    for path, text in sorted(sources.items()):
        if not path.startswith(LAYERED):
            continue
        text = without_comments(text)
        for each in VALUE_MASK.finditer(text):
            called.add(path)
            if path not in maskers:
                faults.append(
                    f"{path}:{line_of(text, each.start())}: masks a value's raw text, where a "
                    "message quotes what the line shows of it (OptionConsumerBase::Show), or "
                    "the file is one of VALUE_MASKERS, with why")
    faults += [
        f"{path}: masks no value's text any more: it leaves VALUE_MASKERS"
        for path in sorted(maskers - called)
        if path in sources
    ]
    return faults


def check_folders(uses, interleaved=INTERLEAVED):
    """No two folders side by side include each other, but for those known to interleave."""
    first = {}
    for includer, included in uses:
        if not includer.startswith(LAYERED):
            continue
        mine, theirs = PurePosixPath(includer).parts[:-1], PurePosixPath(included).parts[:-1]
        common = 0
        while common < min(len(mine), len(theirs)) and mine[common] == theirs[common]:
            common += 1
        if common < len(mine) and common < len(theirs):
            pair = ("/".join(mine[: common + 1]), "/".join(theirs[: common + 1]))
            first.setdefault(pair, f"{includer} includes {included}")
    faults = []
    for (one, other), example in sorted(first.items()):
        back = first.get((other, one))
        if one < other and back and (one, other) not in interleaved:
            faults.append(f"{one} and {other} include each other: {example}, and {back}")
    return faults


def check_mirrors(targets):
    """Each folder of a layer (src/<layer>/<room>) but the commands' has its tests in the same
    path under tests/: a target there, or deeper. The commands are tested as the real program."""
    rooms, mirrored = set(), set()
    for target in targets.values():
        parts = PurePosixPath(target.folder).parts
        if len(parts) >= 3 and parts[0] == "src" and parts[1] != COMMANDS:
            rooms.add(PurePosixPath(*parts[1:3]).as_posix())
        elif len(parts) >= 3 and parts[0] == "tests":
            mirrored.add(PurePosixPath(*parts[1:3]).as_posix())
    return [f"src/{room}: tests/{room} holds no tests of it" for room in sorted(rooms - mirrored)]


def check_rooms(targets, layers, rooms=ON_DEMAND):
    """Each library opened on demand has its sources in its own room alone, which holds nothing
    else, and that room lies in the lowest layer that its components' uses allow."""
    rank = {folder: index for index, folder in enumerate(layers)}
    faults = []
    for binary, room in sorted(rooms.items()):
        inside = lambda folder: folder == room or folder.startswith(room + "/")
        own = [t for t in targets.values() if t.binary == binary]
        for target in sorted(targets.values(), key=lambda each: each.name):
            if target.binary == binary and not inside(target.folder):
                faults.append(
                    f"{target.folder}: {target.name} is of the library {binary}, whose sources "
                    f"lie in {room} alone"
                )
            elif target.binary != binary and target.folder.startswith(LAYERED) and inside(target.folder):
                faults.append(
                    f"{target.folder}: {target.name} lies in {room}, the room of the library "
                    f"{binary}, and is not of it"
                )
        used = [
            layer_of(targets[name].folder, layers)
            for target in own
            for name in target.links
            if name in targets and targets[name].binary != binary
        ]
        used = [layer for layer in used if layer in rank]
        mine = layer_of(room, layers)
        if own and used and mine in rank:
            lowest = max(used, key=rank.get)
            if rank[mine] > rank[lowest]:
                faults.append(
                    f"{room}: the library {binary} uses nothing above {lowest}, where its room "
                    "belongs"
                )
    return faults


def check_document_paths(document, layers, exists, name="docs/architecture.md"):
    """Every path of the tree that the document gives in backticks is there, as a file or a folder,
    and is written from the top of the tree: a path that starts with a layer lacks its src/."""
    faults = []
    for match in DOCUMENT_PATH.finditer(document):
        path = match["path"]
        top = path.split("/", 1)[0]
        where = f"{name}:{line_of(document, match.start())}"
        if top in layers and top not in TREE_TOPS:
            faults.append(f"{where}: `{path}` is written without its src/, as `src/{path}`")
        elif top in TREE_TOPS and not exists(path):
            faults.append(f"{where}: `{path}` is no file or folder of the tree")
    return faults


def check(targets, layers, sources, exists, command_list=COMMAND_LIST, definitions=None):
    """`sources` maps each path to its text, `layers` are the folders of the table, lowest first,
    and `definitions` each definition file to its text. Returns the faults, one line each."""
    tree = Tree(targets, exists)
    faults = []
    uses = []  # (includer, included), both files of ours
    reach = {name: tree.reachable(target) for name, target in targets.items()}
    rank = {folder: index for index, folder in enumerate(layers)}

    def check_link(user, used):
        mine, theirs = layer_of(user.folder, layers), layer_of(used.folder, layers)
        if mine is None or theirs is None:
            return  # reported once for each component below
        where = f"{user.folder}/CMakeLists.txt"
        if rank[theirs] > rank[mine]:
            faults.append(f"{where}: {user.name} ({mine}) may not use {used.name} ({theirs})")
        elif mine == HOST and used.binary == COMMAND_SET:
            faults.append(f"{where}: the host may not use {used.name} of the command set")

    tops = set()
    for target in sorted(targets.values(), key=lambda each: each.name):
        if target.folder.startswith(LAYERED):
            top = PurePosixPath(target.folder).parts[1]
            tops.add(top)
            if top not in rank:
                faults.append(
                    f"{target.folder}: {target.name} is in src/{top}, which is no layer of "
                    "docs/architecture.md"
                )
        for name in target.links:
            if name in targets:
                check_link(target, targets[name])
    for folder in layers:
        if folder not in tops:
            faults.append(f"docs/architecture.md: the layer {folder} is no folder of src/")
    for cycle in find_cycles(targets):
        faults.append("the components use each other: " + " -> ".join(cycle))
    faults.extend(check_mirrors(targets))
    faults.extend(check_rooms(targets, layers))

    for path, text in sorted(sources.items()):
        users = tree.owners(path)
        if not users:
            faults.append(f"{path}: belongs to no target")
            continue
        for match in INCLUDE.finditer(text):
            where = f"{path}:{line_of(text, match.start())}"
            read = INCLUDED.fullmatch(match["rest"].rstrip())
            if not read:
                faults.append(f"{where}: cannot read the include {match['rest'].strip()!r}")
                continue
            included, angled = read["quoted"] or read["angled"], read["angled"] is not None
            found = tree.resolve(included, path, not angled)
            if found is None:
                if not angled:
                    faults.append(f'{where}: "{included}" is no file of ours')
                continue
            file, owners = found
            uses.append((path, file))
            allowed = [
                user
                for user in users
                if any(owner is user or owner.name in reach[user.name] for owner in owners)
            ]
            # A header is fine if one of its folder's targets may include it; a source only if
            # every target that compiles it may.
            if not allowed or (path.endswith(".cpp") and len(allowed) < len(users)):
                refused = [user.name for user in users if user not in allowed]
                faults.append(
                    f'{where}: "{included}" is of {", ".join(owner.name for owner in owners)}, '
                    f"which the USES of {', '.join(refused)} does not name"
                )
                continue
            # A generated header has the layer of the folder of its definitions.
            mine = layer_of(path, layers)
            theirs = layer_of(file if file.startswith(LAYERED) else owners[0].folder, layers)
            if mine and theirs and rank[theirs] > rank[mine]:
                faults.append(f"{where}: {path} ({mine}) may not include {file} ({theirs})")
            elif mine == HOST and any(owner.binary == COMMAND_SET for owner in owners):
                faults.append(f"{where}: the host may not include {file}, of the command set")
            group = owners[0].folder
            if layer_of(group, layers) == COMMANDS and owners[0] not in users:
                mirror = "tests/" + group[len("src/") :]
                if path != command_list and not path.startswith(mirror + "/"):
                    faults.append(
                        f'{where}: "{included}" is a command, which only {command_list} includes'
                    )
    return (
        faults
        + check_folders(uses)
        + check_codes(sources)
        + check_report_reads(sources)
        + check_doors(sources, definitions or {})
        + check_view_doors(sources)
        + check_value_masks(sources)
    )


def main(arguments):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True, type=Path)
    parser.add_argument("--map", required=True, type=Path)
    options = parser.parse_args(arguments)
    root = options.root.resolve()

    targets = read_map(options.map.read_text(), root.as_posix())
    document = (root / "docs/architecture.md").read_text()
    layers = read_layers(document)
    sources = {
        file.relative_to(root).as_posix(): file.read_text(errors="replace")
        for folder in SCANNED
        for file in (root / folder).rglob("*")
        if file.suffix in SOURCE_SUFFIXES and file.is_file()
    }
    definitions = {
        file.relative_to(root).as_posix(): file.read_text(errors="replace")
        for file in (root / DEFINITIONS).rglob("*.idl")
    }
    faults = check(targets, layers, sources, lambda path: (root / path).is_file(),
                   definitions=definitions)
    faults += check_document_paths(document, layers, lambda path: (root / path).exists())
    for fault in faults:
        print(fault)
    print(f"{len(sources)} files, {len(targets)} targets: {len(faults)} faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
