"""Runs the definition compiler on small source trees. What its C++ does is tested in C++."""

import contextlib
import io
import os
import re
import tempfile
import unittest
from pathlib import Path

from definition_compiler.__main__ import main
from definition_compiler.frontend import analyse
from definition_compiler.model import SEQUENCES, Interface, Struct

INTERFACE = "interface I component 1 methods 2"
# A method that fetches by a key: its arguments and what follows `answers`.
KEYED = "struct S {{ text K; guid G; u32 N; }}\n" + INTERFACE + " {{\n 1: M({}) answers {};\n}}"

# What follows "namespace N version 3;" on line 1, the line that is blamed, and the reason.
BAD_DEFINITIONS = [
    ("struct S { u32 A }", 2, "expected ';', found '}'"),
    ("struct S {\n u32 A;", 3, "expected a type, found the end of the file"),
    ('struct S { text A = "open; }', 2, "malformed text"),
    ("struct S { u32 A = 007; }", 2, "unexpected '007'"),
    ("struct S { u32 A; /// late\n}", 2, "a /// comment goes before what it describes"),
    ("record R version 2 {}", 2, "expected 'is' or ':' or '[' or '{', found 'version'"),
    ("struct S {\n vector<Missing> A;\n}", 3, "unknown type 'Missing'"),
    ("struct S {}\nrecord S {}", 3, "the name 'N::S' is already used at"),
    ("struct S {}\nnamespace N::S;\nrecord R {}", 2, "'N::S' is also a namespace"),
    ("namespace M;\nstruct S {}", 3, "'S' needs a version"),
    ("struct B { u32 A; }\nstruct S : B { u8 A; }", 3, "the field name 'A' is already used"),
    ('struct S { u32 A;\n u32 B as "A"; }', 3, "the wire name 'A' is already used"),
    ('struct S { u32 A as "a<b"; }', 2, "'a<b' cannot be the name of an element"),
    ("struct S { bool default; }", 2, "'default' is a keyword of C++"),
    ("struct S { map<u32> A; }", 2, "'map' takes 2 type(s)"),
    ("struct S { i8 A; }", 2, "'i8' can only be a field of a record"),
    ("struct S { bare u32 A; }", 2, "'bare' and 'version' go with a struct"),
    ("struct K {}\nstruct S { set<K> A; }", 3, "'K' has no order"),
    ("struct S ordered by B { u32 A; }", 2, "'B' is not a field that has an order"),
    ("struct A { optional<B> X; }\nstruct B { A Y; }", 3, "'B' contains itself: B > A > B"),
    ("record A : A {}", 2, "'A' nests itself"),
    ("struct S { u8 A = 256; }", 2, "not a value of type 'u8'"),
    ("struct S { optional<u32> A = -1; }", 2, "not a value of type 'u32'"),
    ('struct S { guid A = "1-2"; }', 2, "not a value of type 'guid'"),
    ("enum E { X; }\nstruct S { E A = Y; }", 3, "not a value of type 'E'"),
    ("struct B { u32 A; }\nstruct S { B X = {C = 1}; }", 3, "'B' has no field 'C'"),
    ("struct S { obscured u32 A; }", 2, "only text and bytes can be obscured"),
    ("record R { obscured text A; }", 2, "a record enciphers nothing"),
    ("struct S { preset u32 A; }", 2, "'preset' is for the fields of records"),
    ("record R { vector<u32> A = [1]; }", 2, "the placeholder of 'vector<u32>' is fixed"),
    ("record R { strict array A; }", 2, "'strict' is for fields of one value"),
    ("record R { traced stored vector<u32> A; }", 2, "'traced' is for fields of one value"),
    ("record R { strict traced u32 A; }", 2, "a field is 'strict' or 'traced', not both"),
    ("struct S { strict u32 A; }", 2, "'strict' is for the fields of records"),
    ("record R {}\nrecord Q { raw R A; }", 3, "'raw' is for fields of one value or any unit"),
    ("record R {}\nstruct RView {}", 2, "'RView' is the name of its view"),
    ("struct S {}\nrecord R : S {}", 3, "'R' cannot derive from 'S'"),
    ('record A {}\nrecord B is "N::A" {}', 3, "the registered name 'N::A' is already used"),
    ("extern X;", 2, "an extern needs 'from'"),
    ("family F {}", 2, "'F' has no kinds"),
    ("family F {}\nstruct K : F {}", 3, "has a 'kind' exactly if it derives from a family"),
    ("family F {}\nstruct K : F kind 1 {}\nstruct L : F kind 1 {}", 4, "already that of 'K'"),
    ("family F {}\nstruct K : F kind 1, 2 {}", 3, "several kind numbers need 'from'"),
    ("family F {}\nstruct K : F kind 1 {}\nstruct S { F A; }", 4, "write ptr<F>"),
    ("enum E : u8 { X = 255;\n Y; }", 3, "256 does not fit into u8"),
    ("enum E as text { X;\n Y = 0; }", 3, "the number '0' is already used"),
    ("enum E as text unknown Y { X; }", 2, "'Y' is not a value of 'E'"),
    ("interface I {}", 2, "needs 'component' and 'methods'"),
    (INTERFACE + " {}\ninterface J component 1 methods 1 {}", 3, "the component id '1' is already"),
    (INTERFACE + " { 3: M(); }", 2, "the index must lie between 1 and 2"),
    (INTERFACE + " { 1: M();\n 1: O(); }", 3, "the index '1' is already used"),
    (INTERFACE + " { 1: M() since 4; }", 2, "'since' must lie between"),
    (INTERFACE + " { 1: M(secret bytes key); }", 2, "only text can be secret"),
    (INTERFACE + " { 1: M(required u32 a); }", 2, "only a result can be required"),
    (INTERFACE + " { 1: M(in out u32 a); }", 2, "an argument has one direction"),
    ("struct S {}\n" + INTERFACE + " { 1: M(u32 a, changed ptr<S> v); }", 3,
     "only the first argument can be changed"),
    # A door is a class of a namespace, and a changed view has its own: its NewView.
    (INTERFACE + " { 1: M(u32 a) through Door; }", 2, "the class of a door is named with its"),
    ("struct S {}\n" + INTERFACE + " { 1: M(changed ptr<S> v) through X::Door; }", 3,
     "a method that changes a view is asked for with its NewView, not through a door"),
    (KEYED.format("text k, out S s", "s by K for t"), 4, "'t' is no argument that 'M' sends"),
    (KEYED.format("text k, S s", "s by K for k"), 4, "'s' is no result of 'M'"),
    (KEYED.format("text k, out u32 s", "s by K for k"), 4, "'s' is no struct, nor a list of them"),
    (KEYED.format("text k, out S s", "s by N for k"), 4, "'S' has no field 'N' of text or guid"),
    (KEYED.format("text k, out S s", "s by K or G for k"), 4, "the keys of an item are of one"),
    (KEYED.format("text k, out S s", "s by K.L for k"), 4, "'S' has no field 'K.L' of text or"),
    (KEYED.format("list<guid> k, out vector<S> s", "s by K for k"), 4,
     "'k' is no text, nor a list of them"),
    (KEYED.format("guid k, out S s", "s by G for k as path"), 4, "only a text is compared as a"),
    (INTERFACE + " {\n 1: M(text k, out text s) answers s for k;\n}", 3, "expected 'by', found"),
    (KEYED.format("text k, out S s, out S t", "s and t by K for k"), 4,
     "only an answer by place is given in two lists"),
    # Answers by place: the item's key and that of the item sent in its place.
    (KEYED.format("list<S> k, out S s", "s by place K for k.K"), 4, "'s' is no list of structs"),
    (KEYED.format("list<S> k, vector<S> s", "s by place K for k.K"), 4, "'s' is no result of 'M'"),
    (KEYED.format("list<S> k, out vector<S> s", "s by place K for t.K"), 4,
     "'t' is no argument that 'M' sends"),
    (KEYED.format("S k, out vector<S> s", "s by place K for k.K"), 4, "'k' is no list"),
    (KEYED.format("out vector<S> s", "s by place K"), 4, "'s' is no argument that 'M' sends"),
    (KEYED.format("list<S> k, out vector<S> s", "s by place L for k.K"), 4,
     "'S' has no field 'L' of text, guid or number"),
    (KEYED.format("list<S> k, out vector<S> s", "s by place K for k.G"), 4,
     "the key of an item and that of its place are of one type"),
    (KEYED.format("list<S> k, out vector<S> s, out vector<guid> t", "s and t by place K for k.K"),
     4, "'t' is no list of structs"),
    (KEYED.format("list<S> k, out vector<S> s, out vector<S> t, out vector<S> u",
                  "s and t and u by place K for k.K"), 4,
     "an answer by place is in two lists at most"),
    (KEYED.format("list<S> k, out vector<S> s", "s by place K for k.K placing N in v.N"), 4,
     "'v' is no argument of 'M'"),
    (KEYED.format("list<S> k, out vector<S> s, S v", "s by place K for k.K placing N in v.K"), 4,
     "a result and what holds the results are of one type"),
    (KEYED.format("list<S> k, out vector<S> s, S v", "s by place K for k.K placing N in v.X"), 4,
     "'S' has no field 'X' of text, guid or number"),
]


ROOT = Path(__file__).resolve().parents[3]
SOURCES = ROOT / "src" / "definitions"
# The folders whose code makes requests, which an excuse that no command calls a method holds to.
CALLERS = ("src",)
UNCALLED = "no command calls it"
# The section of docs/wire.md that lists the methods of NOT_BY_KEY.
HELD_BY_HAND = "### What each kind of answer is held to"
CODE_FILES = (".cpp", ".h", ".cc", ".hpp", ".inl")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)

# The methods that send a key and answer with records, and yet fetch nothing by a key that their
# records would carry; each with the reason, and where the answer is held to what was sent if it
# is. Every other such method declares `answers`.
NOT_BY_KEY = {
    "ArchiveManager.FindArchive": "no command calls it; its first caller declares its key",
    "LocationManager.GetLocationStats": "statistics carry no key",
    "FileManager.GetFileInfo": "asks only whether a path is there: its answer is never read",
    "FileManager.CreateDirectory": "creates",
    "GroupManager.Create": "creates",
    "MigrationManager.GetVMInfoFromMeta": "reads a configuration, which is no key",
    "ProbeManager.CheckUser": "checks a logon",
    "RestoreRaidsManager.ProcessArchive": "reads a backup, and answers what it holds",
    "VMwareManager.GetManagedResources": "lists what a server manages",
    "VMwareManager.GetComputeResources": "lists what a server manages",
    # A pattern is no key: it may match many items, or none that carries it.
    "DiskManager.FindSourceDisksByPattern":
        "a pattern; disk_manager_utils refuses twins, and disk_patterns holds each disk to the "
        "disk that its ID leads to and to the one that a number or strid names",
    "DiskManager.FindTargetDisksByPattern":
        "a pattern; disk_manager_utils refuses twins, and disk_patterns holds each disk to the "
        "disk that its ID leads to and to the one that a number or strid names",
    "DiskManager.FindSourceSpacesByPattern":
        "a pattern; disk_manager_utils refuses twins, and space_patterns holds each space to the "
        "space that its ID leads to and to the one that a name of the listings names",
    "DiskManager.FindTargetSpacesByPattern":
        "a pattern; disk_manager_utils refuses twins, and space_patterns holds each space to the "
        "space that its ID leads to and to the one that a name of the listings names",
    # The answer is the view's new state, which no key of what was sent names.
    "DiskManager.CopyDisk": "the new view, declared changed: only Hold (new_view_hold) gives it, "
                            "held to the copy",
    "DiskManager.Delete": "the new view, declared changed: only Hold (new_view_hold) gives it, "
                          "held to the volume deleted",
    "DiskManager.Convert": "the new view, declared changed; no command calls it",
    "DiskManager.GetAvailableOperations": "the new view, declared changed, and operation numbers; "
                                          "no command calls it",
    "DiskManager.SafeRecovery": "the new view, declared changed; no command calls it",
    "DiskManager.InstallMacos": "the new view, declared changed; no command calls it",
    "DiskManager.AnalyseCopyDisk": "the candidate targets, by their own IDs; no command calls it",
    "ViewManager.AcquireUpdates": "the changes of the one view asked, which carry no number of it",
    "SecurityManager.AcquireTicket":
        "a number, which cannot be declared; AcquireTicket (acquire_service_access) holds it",
    # In-out lists that go out empty and come back with all there is.
    "LogViewManager.GetLogs": "a page of the log",
    "MountManager.GetMountedDevicesInfo": "lists every mount",
    "SecurityManager.GetTrustedServices": "lists every trusted service; no command calls it",
    "VMwareManager.GetVCenters": "lists every registered server",
    # In-out records, which go out and come back as the service has them.
    "DiskManager.GetView": "goes out empty and comes back as the one view of the machine; "
                           "GetView (disk_manager_utils) and GetHszView (hsz) require its target",
    "DiskManager.GetView2": "the view of a machine; no command calls it",
    "DiskManager.Backup": "the new view, declared changed; no command calls it",
    "DiskManager.Probe": "what a planned change would do; no command calls it",
    "DiskManager.Analyse": "what the space sent could become; ReviseContext (context_revisor) "
                           "and ReviseOptions (disk_mapping) read only its file systems",
    "DiskManager.Apply": "the new view, declared changed: only Hold (new_view_hold) gives it, "
                         "held to the space planned and its answered ResultPartitionId",
    "DiskManager.ApplyDrivers": "the new view, declared changed: held to the disks kept",
    "DiskManager.SetRestoreBackupOptions": "the new view, declared changed: held to the disks "
                                           "kept",
    "DiskManager.SetSource": "the new view of a backup, declared changed: held to the disks kept "
                             "and a source",
    "DiskManager.SetSourceSelection": "the new view, declared changed: held to the disks kept",
    "DiskManager.ConvertDisk": "the new view, declared changed: held to the scheme asked",
    "ViewManager.Subscribe": "makes a subscription, whose ID is the service's to give",
    "ViewManager.AddInterest": "makes a topic, whose ID is the service's to give",
    "ViewManager.ReadSubscription": "the changes of the one subscription asked, which carry no "
                                    "number of it",
    "LocationManager.CreateLocation": "creates; the location made is asked again by FindLocation "
                                      "(FindOrCreateLocation, location_lookup)",
    "CentralizedMachineManager.AddMachine": "adds; RequireAdded (add_machine) holds the machine "
                                            "answered to the address and role sent",
    "MigrationManager.CreateDummyVM": "creates the machine, which comes back as it was made",
    "MigrationManager.Restore": "starts a recovery with the parameters sent",
    "ProbeManager.GetHszParameters": "the zone's parameters; no command calls it",
    "ProfileVault.AddAccountToProfile": "creates a registration, whose ID is the service's",
    "ProfileVault.AddTempAccount": "creates a registration, whose ID is the service's",
}


def _item(ref):
    """The item of a sequence, and the struct that a pointer holds."""
    if ref.name in SEQUENCES:
        ref = ref.arguments[0]
    return ref.arguments[0] if ref.name == "ptr" else ref


def _is_id(argument):
    """A number that names an item, as `id`, `diskID` or `serviceId` do; not a count, a mask or a
    size."""
    return (_item(argument.type).name in ("u32", "u64")
            and re.search(r"(^id|ID|Id)$", argument.name) is not None)


def _sends_key(method):
    """A text, GUID or ID sent; or an in-out struct, or a list of them, whose items go out and come
    back."""
    return any((not each.is_result and (_item(each.type).name in ("text", "guid") or _is_id(each)))
               or (each.passing == "inout" and isinstance(_item(each.type).target, Struct))
               for each in method.arguments)


def _request_pattern(interface, method, proxy):
    """A request of the method, in any way that the generated code lets one be made: its
    builder, the method or its proxy's member named with the interface, and, where the interface
    has a proxy, a call of the proxy's member. A builder whose name another interface shares is
    taken for a request of both: the name alone cannot tell them apart."""
    ways = [rf"\bMake{method}Request\b", rf"\b{interface}(?:_Proxy)?::{method}\b"]
    if proxy:
        ways.append(rf"(?:\.|->)\s*{method}\s*\(")
    return re.compile("|".join(ways))


def _requests(roots, methods):
    """Where a request of one of the methods, each (interface, method, proxy), is made in the code
    below the roots: "<file>:<line>: <interface>.<method>", comments left out."""
    patterns = [(f"{each[0]}.{each[1]}", _request_pattern(*each)) for each in methods]
    found = []
    for root in roots:
        for path in sorted(Path(root).rglob("*")):
            if path.suffix not in CODE_FILES or not path.is_file():
                continue
            text = COMMENT.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)),
                               path.read_text(encoding="utf-8", errors="replace"))
            for name, pattern in patterns:
                for match in pattern.finditer(text):
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{path.relative_to(Path(root).parent)}:{line}: {name}")
    return found


def _fetches_by_key(method):
    return _sends_key(method) and any(
        each.is_result and isinstance(_item(each.type).target, Struct) for each in method.arguments)


class DeclaredKeysTest(unittest.TestCase):
    def test_every_method_that_fetches_by_a_key_declares_it(self):
        graph = analyse(SOURCES)
        self.assertEqual(graph.errors, [])
        undeclared, fetching = [], set()
        for interface in (each for domain in graph.domains for each in domain.all(Interface)):
            for method in interface.methods:
                name = f"{interface.name}.{method.name}"
                if _fetches_by_key(method):
                    fetching.add(name)
                if _fetches_by_key(method) and not method.key and name not in NOT_BY_KEY:
                    undeclared.append(name)
                if method.key:
                    self.assertNotIn(name, NOT_BY_KEY, "a declared method needs no reason")
        self.assertEqual(undeclared, [], "declare 'answers ... by ... for ...', or say why not")
        self.assertEqual(sorted(set(NOT_BY_KEY) - fetching), [], "fetch nothing, or are no more")

    def test_the_wire_lists_the_methods_held_by_hand(self):
        text = (ROOT / "docs" / "wire.md").read_text(encoding="utf-8")
        section = text.split(HELD_BY_HAND, 1)[1].split("\n#", 1)[0]
        listed = set()
        for row in re.findall(r"^\| (`.*?) \|", section, re.MULTILINE):
            interface = None
            for name in re.findall(r"`([\w.]+)`", row):
                if "." in name:
                    interface, name = name.split(".")
                listed.add(f"{interface}.{name}")
        self.assertEqual(sorted(listed ^ set(NOT_BY_KEY)), [],
                         f"docs/wire.md, {HELD_BY_HAND!r}: list each method of NOT_BY_KEY")

    def test_no_request_is_made_of_a_method_that_no_command_is_said_to_call(self):
        graph = analyse(SOURCES)
        uncalled = [(interface.name, method.name, interface.proxy)
                    for domain in graph.domains for interface in domain.all(Interface)
                    for method in interface.methods
                    if UNCALLED in NOT_BY_KEY.get(f"{interface.name}.{method.name}", "")]
        self.assertEqual(len(uncalled), sum(UNCALLED in each for each in NOT_BY_KEY.values()))
        self.assertEqual(_requests([ROOT / each for each in CALLERS], uncalled), [],
                         "called after all: declare its key, or say how its answer is held")

    def test_a_request_is_found_however_it_is_made(self):
        methods = [("DiskManager", "Convert", True), ("ArchiveManager", "FindArchive", False)]
        convert, find = "DiskManager.Convert", "ArchiveManager.FindArchive"
        cases = [
            ("Call(target, DiskManager::MakeConvertRequest(view, false, type, 1));", convert),
            ("using DiskManagement::DiskManager::MakeConvertRequest;", convert),
            ("diskManager.Convert(view, false, type, disk).ThrowIfFailed();", convert),
            ("manager->Convert (view, false, type, disk);", convert),
            ("const auto convert = &DiskManager_Proxy::Convert;", convert),
            ("MakeRequest(::ArchiveManagement::ArchiveManager::FindArchive, uri, archive);", find),
            ("Convert(text, value);", None),
            ("// DiskManager::MakeConvertRequest(view, false, type, 1);", None),
            ("/* diskManager.Convert(view,\n false, type, disk); */", None),
            # FindArchive's interface has no proxy: a member of that name is another's.
            ("vault.FindArchive(name);", None),
        ]
        for code, found in cases:
            with self.subTest(code):
                root = Path(self.enterContext(tempfile.TemporaryDirectory())) / "src"
                (root / "a").mkdir(parents=True)
                (root / "a" / "b.cpp").write_text(f"void F() {{\n  {code}\n}}\n")
                expected = [f"src/a/b.cpp:2: {found}"] if found else []
                self.assertEqual(_requests([root], methods), expected)

    def test_a_key_is_seen_through_pointers_numbers_and_in_out_structs(self):
        # Each of these fetches by a key, and is refused without a declaration.
        shapes = [
            "text k, out vector<ptr<S>> s",
            "text k, out ptr<S> s",
            "u32 diskID, out S s",
            "u64 id, out vector<S> s",
            "inout list<S> s",
            "inout S s",
            "inout ptr<S> s",
        ]
        fetches_nothing = ["u32 count, out S s", "u32 accessMask, out S s", "text k, out u32 n"]
        for arguments, expected in [*((each, True) for each in shapes),
                                    *((each, False) for each in fetches_nothing)]:
            with self.subTest(arguments):
                root = Path(self.enterContext(tempfile.TemporaryDirectory()))
                path = root / "interfaces" / "a" / "file.idl"
                path.parent.mkdir(parents=True)
                path.write_text("namespace N version 3;\nstruct S { text K; }\n"
                                f"{INTERFACE} {{\n 1: M({arguments});\n}}")
                graph = analyse(root)
                self.assertEqual(graph.errors, [])
                method = graph.domains[0].all(Interface)[0].methods[0]
                self.assertEqual(_fetches_by_key(method), expected)


class CompilerTest(unittest.TestCase):
    def setUp(self):
        self.root = Path(self.enterContext(tempfile.TemporaryDirectory()))

    def declare(self, domain, text):
        path = self.root / "types" / domain / "file.idl"
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text("namespace N version 3;\n" + text)
        return path

    def run_compiler(self, *arguments):
        """Returns the exit status and all that was printed."""
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed), contextlib.redirect_stderr(printed):
            status = main(["--sources", str(self.root), *map(str, arguments)])
        return status, printed.getvalue()

    def test_a_bad_definition_is_refused_with_its_place_and_reason(self):
        for text, line, reason in BAD_DEFINITIONS:
            with self.subTest(text):
                path = self.declare("a", text)
                status, printed = self.run_compiler("domain", self.root / "out", "types/a")
                self.assertEqual(status, 1)
                self.assertTrue(printed.startswith(f"{path}:{line}: error: "), printed)
                self.assertIn(reason, printed.splitlines()[0])
                self.assertFalse((self.root / "out").exists())

    def test_domains_may_not_use_each_other(self):
        self.declare("a", "struct A { ptr<B> X; }")
        self.declare("b", "struct B { ptr<A> X; }")
        status, printed = self.run_compiler("check")
        self.assertEqual(status, 1)
        self.assertRegex(printed, "domains use each other: types/a names B .* types/b names A")

    def test_a_faulty_domain_stops_only_those_that_use_it(self):
        self.declare("a", "struct A { B X; }")
        self.declare("b", "uses uri;\nstruct B { C X; }")
        self.declare("c", "struct C {}")
        self.declare("faulty", "struct F { Missing X; }")
        calls = self.root / "domains.cmake"

        self.assertEqual(self.run_compiler("cmake", calls), (0, ""))
        self.assertEqual(calls.read_text().splitlines()[:3], [
            "halvane_domain(types/c READS types/c USES schema)",
            "halvane_domain(types/b READS types/b types/c USES schema types_c uri)",
            "halvane_domain(types/a READS types/a types/b types/c USES schema types_b)"])
        self.assertEqual(self.run_compiler("domain", self.root, "types/b", "types/b", "types/c"),
                         (0, ""))
        self.assertEqual(self.run_compiler("check")[0], 1)
        self.assertEqual(self.run_compiler("check", "--allow-unknown"),
                         (0, "not declared: Missing\n"))

    def test_every_member_of_a_struct_starts_with_a_value(self):
        self.declare("a", "enum E { X; }\nstruct A { u32 ID; guid G; E Kind; double D; bool B; }")
        self.assertEqual(self.run_compiler("domain", self.root / "out", "types/a"), (0, ""))
        header = (self.root / "out/types/a.h").read_text()
        body = header[header.index("struct A {"):header.index("static const")]
        members = body.splitlines()[1:-1]
        self.assertEqual(len(members), 5, body)
        for member in members:
            self.assertTrue(member.endswith("{};"), member)

    def test_an_answer_by_place_names_each_field_by_its_place(self):
        path = self.root / "interfaces" / "a" / "file.idl"
        path.parent.mkdir(parents=True)
        path.write_text(
            "namespace N version 3;\n"
            "struct S { text K; u32 N; }\n"
            "struct C { text D; checked<u32> Src; u32 Res; }\n"
            "struct P { text D; vector<ptr<C>> Cs; }\n"
            "struct V { u32 ID; vector<ptr<C>> All; }\n"
            f"{INTERFACE} {{\n"
            " 1: M(list<S> k, inout ptr<V> v, out vector<P> a, out vector<P> b)\n"
            "    answers a and b by place Cs.Src for k.N placing Cs.Res in v.All.Res;\n"
            " 2: O(inout list<S> k) answers k by place K;\n}")
        self.assertEqual(self.run_compiler("domain", self.root / "out", "interfaces/a"), (0, ""))
        source = (self.root / "out/interfaces/a.cpp").read_text()
        self.assertIn("Binding::PlacedAnswer{{2, 3}, 0, {{1, 1}, 2}, {{1}, 1}, {{1, 2}, 2}, 1, "
                      "{{1, 2}, 2}}", source)
        self.assertIn("Binding::PlacedAnswer{{0, -1}, 0, {{0}, 1}, {{0}, 1}}", source)

    def test_each_method_is_of_the_kind_that_says_who_may_ask_for_it(self):
        path = self.root / "interfaces" / "a" / "file.idl"
        path.parent.mkdir(parents=True)
        path.write_text(
            "namespace N version 3;\n"
            "struct V { u32 ID; }\n"
            "interface I component 1 methods 3 proxy {\n"
            " 1: Open(u32 a, out u32 b);\n"
            " 2: Change(changed ptr<V> v, u32 a);\n"
            " 3: Guarded(text p, out u32 b) since 2 through X::Y::Door;\n}")
        self.assertEqual(self.run_compiler("domain", self.root / "out", "interfaces/a"), (0, ""))
        header = (self.root / "out/interfaces/a.h").read_text()
        source = (self.root / "out/interfaces/a.cpp").read_text()
        # The door is declared for its key; only the door can make one.
        self.assertIn("namespace X::Y {\nclass Door;\n}", header)
        key = "::Binding::DoorKey<::X::Y::Door> key"
        for expected in [
                "extern const ::Binding::OpenMethod<std::uint32_t, std::uint32_t&> Open;",
                "::Binding::RequestPtr MakeChangeRequest(::Binding::NewView<::N::V>& v, "
                "std::uint32_t a);",
                "extern const ::Binding::ChangedMethod<std::shared_ptr<::N::V>&, std::uint32_t> "
                "Change;",
                f"::Binding::RequestPtr MakeGuardedRequest({key}, const std::u16string& p, "
                "std::uint32_t& b);",
                "extern const ::Binding::DoorMethod<::X::Y::Door, const std::u16string&, "
                "std::uint32_t&> Guarded;",
                f"::Common::Error Guarded({key}, const std::u16string& p, std::uint32_t& b) const;"]:
            self.assertIn(expected, header)
        # Every request is made through the kinds, the key and the NewView passed on as they are.
        self.assertIn("{ return ::Binding::Detail::Requests::Make(::N::I::Change, v, a); }", source)
        self.assertIn("{ return ::Binding::Detail::Requests::Make(::N::I::Guarded, key, p, b); }",
                      source)
        self.assertIn("return ::N::I::MakeGuardedRequest(key, p, b);", source)
        self.assertNotIn("AnswerOf", source)

    def test_only_a_file_that_changes_is_written_again(self):
        header, source = (self.root / "out/types" / name for name in ("a.h", "a.cpp"))
        self.declare("a", "struct A { u32 X; }")
        self.run_compiler("domain", self.root / "out", "types/a")
        os.utime(header, (0, 0))
        os.utime(source, (0, 0))

        self.declare("a", "struct A { u32 X [PrimaryKey]; }")
        self.run_compiler("domain", self.root / "out", "types/a")

        self.assertEqual(header.stat().st_mtime, 0)
        self.assertNotEqual(source.stat().st_mtime, 0)
