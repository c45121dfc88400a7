import unittest

from check import (
    Target,
    check,
    check_folders,
    check_mirrors,
    check_document_paths,
    check_doors,
    check_value_masks,
    check_view_doors,
    check_rooms,
    layer_of,
    read_layers,
    read_map,
)

DOCUMENT = """
## Layers

| Folder | What it holds |
|---|---|
| `base` | errors |
| `files` | URIs |
| `framework` | options |
| `commands` | commands; their list |
| `host` | the program |

## Rules
"""

LAYERS = read_layers(DOCUMENT)


def targets(*rows):
    """name, folder, binary, links."""
    return {
        name: Target(name, folder, binary, links.split() if links else [])
        for name, folder, binary, links in rows
    }


# A small tree that keeps every rule; each case spoils one thing of it.
SOUND = targets(
    ("core", "src/base/common", "runtime", ""),
    ("uri", "src/files/uri", "runtime", "core"),
    ("options", "src/framework/options", "command_set", "uri"),
    ("host_api", "src/framework/host_api", "runtime", "core"),
    ("report_reading", "src/framework/report_reading", "command_set", "host_api"),
    ("tapes", "src/commands/tapes", "command_set", "options"),
    ("vaults", "src/commands/vaults", "command_set", "options"),
    ("list", "src/commands", "command_set", "tapes vaults"),
    ("host", "src/host", "host", "host_api"),
    ("tapes_test", "tests/commands/tapes", "", "tapes"),
    ("types_disk", "src/framework/types/disk", "runtime", "core"),
    ("core_test", "tests/base/common", "", "core"),
    ("uri_test", "tests/files/uri", "", "uri"),
    ("options_test", "tests/framework/options", "", "options"),
    ("host_api_test", "tests/framework/host_api", "", "host_api"),
    ("report_reading_test", "tests/framework/report_reading", "", "report_reading"),
    ("types_disk_test", "tests/framework/types/disk", "", "types_disk"),
)
SOURCES = {
    "src/base/common/error.h": "",
    "src/files/uri/uri.h": '#include "base/common/error.h"\n',
    "src/framework/options/option.h": "",
    "src/framework/options/option.cpp": '#include "files/uri/uri.h"\n#include "messages/a.h"\n',
    "src/framework/host_api/access.h": "",
    "src/commands/tapes/executors.h": '#include "framework/options/option.h"\n',
    "src/commands/vaults/list.cpp": '#include "framework/options/option.h"\n',
    "src/commands/load_addons.cpp": '#include "commands/tapes/executors.h"\n',
    "src/host/main.cpp": '#include "framework/host_api/access.h"\n',
    "tests/commands/tapes/eject_test.cpp": '#include "commands/tapes/executors.h"\n',
}


def run(links=None, sources=None):
    tree = {name: Target(t.name, t.folder, t.binary, list(t.links)) for name, t in SOUND.items()}
    for name, used in (links or {}).items():
        tree[name].links = used.split()
    files = dict(SOURCES, **(sources or {}))
    return check(tree, LAYERS, files, lambda path: path in files, "src/commands/load_addons.cpp")


class ArchitectureTest(unittest.TestCase):
    def test_a_file_has_the_layer_of_its_top_folder_of_src(self):
        self.assertEqual(LAYERS, ["base", "files", "framework", "commands", "host"])
        cases = {
            "src/base/common/error.h": "base",
            "src/files/uri": "files",
            "src/commands": "commands",
            "src/commands/tapes/eject.cpp": "commands",
            "src/host/console": "host",
            "src/other/a.h": None,
            "src": None,
            "tests/commands/tapes": None,
            "tools/base/a.h": None,
        }
        for path, expected in cases.items():
            self.assertEqual(layer_of(path, LAYERS), expected, path)

    def test_a_sound_tree_has_no_faults(self):
        self.assertEqual(run(), [])
        self.assertEqual(run(sources={"src/framework/options/option.h": "#include <vector>\n"}), [])
        # A quoted name is found beside its includer first; a name in angle brackets is not.
        beside = '#include "option.h"\n#include <option.h>\n#include "./option.h"\n'
        self.assertEqual(run(sources={"src/framework/options/option.cpp": beside}), [])
        # A code in its header, and a source that gives it another name of its own.
        codes = {
            "src/framework/options/codes.h": "namespace Cli::Code {\n"
            "inline constexpr Common::ErrorCode Lost = 0x2E;\n}\n",
            "src/framework/options/option.cpp": '#include "framework/options/codes.h"  // Lost\n'
            "constexpr Common::ErrorCode Gone = Cli::Code::Lost;\n",
        }
        self.assertEqual(run(sources=codes), [])
        # A report access declares the member and defines it; a comment or a text may name it.
        access = {
            "src/framework/host_api/access.h": "class ReportAccess {\n  [[nodiscard]] virtual "
            "Common::Error ReadReport(\n      const ViewSpec& view) = 0;\n};\n",
            "src/host/main.cpp": "// ReadReport hands over the rows.\n"
            "Common::Error Access::ReadReport(const ViewSpec& view) {\n"
            '  Trace("ReadReport");\n  return {};\n}\n',
        }
        self.assertEqual(run(sources=access), [])
        # The readers of reports call it, from any file of their component.
        reader = {
            "src/framework/report_reading/rows.cpp": "void Rows(Access& target) {\n"
            "  target.GetReportAccess().ReadReport(spec, take);\n}\n",
        }
        self.assertEqual(run(sources=reader), [])

    def test_each_kind_of_fault_is_found(self):
        cases = [
            # An include that the USES do not reach, not even through another component.
            (
                {"options": "core"},
                {},
                'src/framework/options/option.cpp:1: "files/uri/uri.h" is of uri, which the USES '
                "of options does not name",
            ),
            (
                {},
                {
                    "src/commands/vaults/list.cpp": '#include "host/x.h"\n',
                    "src/host/x.h": "",
                },
                'src/commands/vaults/list.cpp:1: "host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            # Against the layers, by USES alone.
            ({"uri": "core options"}, {}, "src/files/uri/CMakeLists.txt: uri (files) may "
             "not use options (framework)"),
            ({"host": "host_api options"}, {}, "src/host/CMakeLists.txt: the host may not "
             "use options of the command set"),
            ({"vaults": "options vaults"}, {}, "the components use each other: vaults -> vaults"),
            # An include that runs up a layer, by its path, though the USES reach what it names.
            (
                {"uri": "core options"},
                {"src/files/uri/uri.h": '#include "base/common/error.h"\n'
                 '#include "framework/options/option.h"\n'},
                "src/files/uri/uri.h:2: src/files/uri/uri.h (files) may not include "
                "src/framework/options/option.h (framework)",
            ),
            # A generated header has the layer of the folder of its definitions.
            (
                {"uri": "core types_disk"},
                {"src/files/uri/uri.cpp": '#include "types/disk.h"\n'},
                "src/files/uri/uri.cpp:1: src/files/uri/uri.cpp (files) may not include "
                "types/disk.h (framework)",
            ),
            (
                {"host": "host_api options"},
                {"src/host/main.cpp": '#include "framework/options/option.h"\n'},
                "src/host/main.cpp:1: the host may not include src/framework/options/option.h, of "
                "the command set",
            ),
            # A command included by another than the list and its own tests.
            (
                {"vaults": "options tapes"},
                {"src/commands/vaults/list.cpp": '#include "commands/tapes/executors.h"\n'},
                'src/commands/vaults/list.cpp:1: "commands/tapes/executors.h" is a command,'
                " which only src/commands/load_addons.cpp includes",
            ),
            # The same include written with angle brackets is held to the same rules.
            (
                {},
                {
                    "src/commands/vaults/list.cpp": "#include <vector>\n"
                    "#include <host/x.h>\n",
                    "src/host/x.h": "",
                },
                'src/commands/vaults/list.cpp:2: "host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            # Includes that do not read as usual: without a blank, and through a macro.
            (
                {},
                {
                    "src/commands/vaults/list.cpp": '#include"host/x.h"\n',
                    "src/host/x.h": "",
                },
                'src/commands/vaults/list.cpp:1: "host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            (
                {},
                {"src/commands/x.cpp": "#define HOST <host/x.h>\n#  include HOST\n"},
                "src/commands/x.cpp:2: cannot read the include 'HOST'",
            ),
            # One code with two names, here split over two headers.
            (
                {},
                {
                    "src/framework/options/codes.h": "namespace Cli {\nnamespace Code {\n"
                    "inline constexpr Common::ErrorCode NoList = 0x2E;\n"
                    "}  // namespace Code\n}  // namespace Cli\n",
                    "src/framework/options/more_codes.h": "namespace Cli::Code {\n"
                    "inline constexpr Common::ErrorCode CannotList = 0x2E;\n}  // namespace Cli::Code\n",
                },
                "src/framework/options/more_codes.h:2: CannotList is 0x2E, which "
                "src/framework/options/codes.h:3 declares as NoList",
            ),
            # The same in the namespaces of two components, one written without inline and broken
            # after its "=": all codes share one space.
            (
                {},
                {
                    "src/base/common/error.h": "namespace Common {\n"
                    "inline constexpr ErrorCode LogTooLong = 0x1512050;\n}\n",
                    "src/files/uri/uri.h": "namespace Uri::Code {\n\n"
                    "constexpr Common::ErrorCode NoPath =\n    0x1512050;\n}\n",
                },
                "src/files/uri/uri.h:3: NoPath is 0x1512050, which "
                "src/base/common/error.h:2 declares as LogTooLong",
            ),
            # A code in another form than the one that the comparison reads, or out of a header.
            (
                {},
                {"src/framework/options/codes.h": "static constexpr Common::ErrorCode Lost = 0x2E;\n"},
                "src/framework/options/codes.h:1: Lost is a code: write it inline constexpr ErrorCode "
                "Lost = <number>;",
            ),
            (
                {},
                {
                    "src/framework/options/option.cpp": "namespace {\n"
                    "constexpr Common::ErrorCode Lost[] = {0x2E, 0x2F};\n}  // namespace\n"
                },
                "src/framework/options/option.cpp:2: Lost is a code: declare it in its component's "
                "header",
            ),
            # A report read past the one reader, in any layout of the call.
            (
                {},
                {
                    "src/commands/vaults/list.cpp": "void Read(Access& target) {\n"
                    "  target.GetReportAccess()\n      .ReadReport(spec, take);\n}\n"
                },
                "src/commands/vaults/list.cpp:3: reads a report past "
                "src/framework/report_reading, whose readers hold the "
                "rows of a key to it",
            ),
            # The same through a pointer to the member, or a using.
            (
                {},
                {
                    "src/commands/vaults/list.cpp": "void Read(ReportAccess& access) {\n"
                    "  const auto read = &ReportAccess::ReadReport;\n"
                    "  (void)(access.*read)(spec, take);\n}\n"
                },
                "src/commands/vaults/list.cpp:2: reads a report past "
                "src/framework/report_reading, whose readers hold the "
                "rows of a key to it",
            ),
            (
                {},
                {"src/host/main.cpp": "struct Access : ReportAccess {\n"
                 "  using ReportAccess::ReadReport;\n};\n"},
                "src/host/main.cpp:2: reads a report past "
                "src/framework/report_reading, whose readers hold the "
                "rows of a key to it",
            ),
            # A folder beside the readers' whose name begins as theirs.
            (
                {},
                {"src/framework/report_reading_cache/rows.cpp": "void Rows(Access& target) {\n"
                 "  target.GetReportAccess().ReadReport(spec, take);\n}\n"},
                "src/framework/report_reading_cache/rows.cpp:2: reads a report past "
                "src/framework/report_reading, whose readers hold the rows of a key to it",
            ),
            # A relative include is the file that it reaches, of the layer of that file.
            (
                {"options": "uri tapes"},
                {"src/framework/options/option.cpp": '#include "../../commands/tapes/executors.h"\n'},
                "src/framework/options/option.cpp:1: src/framework/options/option.cpp (framework) "
                "may not include src/commands/tapes/executors.h (commands)",
            ),
            (
                {"uri": "core options"},
                {"src/files/uri/uri.h": '#include "base/../framework/options/option.h"\n'},
                "src/files/uri/uri.h:1: src/files/uri/uri.h (files) may not include "
                "src/framework/options/option.h (framework)",
            ),
            (
                {},
                {"src/commands/x.cpp": '#include "../../../outside.h"\n', "outside.h": ""},
                'src/commands/x.cpp:1: "../../../outside.h" is no file of ours',
            ),
            ({}, {"src/lost/a.h": ""}, "src/lost/a.h: belongs to no target"),
            ({}, {"src/commands/x.cpp": '#include "no/such.h"\n'}, 'src/commands/x.cpp:1: "no/such.h" is '
             "no file of ours"),
        ]
        for links, sources, fault in cases:
            with self.subTest(fault=fault):
                self.assertIn(fault, run(links, sources))

    def test_the_class_that_a_definition_names_as_a_door_is_defined_once(self):
        definitions = {
            "src/definitions/interfaces/disk/manager.idl":
                "/// Not through Mentioned, a comment.\n"
                "interface I component 1 methods 2 {\n"
                "  1: Find(text p) through Ns::Lookup;\n  2: Other(text p) through ::Ns::Lookup;\n}\n",
        }
        door = "class Lookup {\n  static Key Make();\n};\n"
        declared = "namespace Ns { class Lookup; }\n// class Lookup { in a comment\n"
        self.assertEqual(
            check_doors({"src/machine_lookups/lookup.cpp": door, "src/a.h": declared,
                         "src/machine_lookups/held.cpp": "struct Lookup::Held {\n  int Kept;\n};\n"},
                        definitions),
            [])
        # A second class of its name, which could make the door's keys, in any form.
        for forged in [door, "struct Ns::Lookup final : Base {};\n", "class Lookup{};\n"]:
            with self.subTest(forged):
                self.assertEqual(
                    check_doors({"src/machine_lookups/lookup.cpp": door,
                                 "tests/cli/forged_test.cpp": "\n" + forged},
                                definitions),
                    ["tests/cli/forged_test.cpp:2: defines Ns::Lookup again, which "
                     "src/machine_lookups/lookup.cpp:1 defines as the door that "
                     "src/definitions/interfaces/disk/manager.idl:3 names: a class of its name "
                     "would make its keys"])
        self.assertEqual(check_doors({"src/a.h": declared}, definitions),
                         ["src/definitions/interfaces/disk/manager.idl:3: the door Ns::Lookup is "
                          "defined in no file"])

    def test_a_new_view_is_held_by_its_one_hold_alone(self):
        view = ("namespace Binding {\ntemplate <typename View>\nclass NewView {\n"
                "  friend class Detail::Requests;\n};\n}\n")
        requests = ("class Requests {\n  template <typename A> static int Take(A);\n};\n"
                    "template <>\nint Requests::Take<int>(int) { return 0; }\n")
        hold = "template <>\nstruct Binding::ViewHold<Disks::View> {\n};\n"
        sound = {"src/requests/binding/new_view.h": view, "src/requests/binding/impl.h": requests,
                 "src/domains/disks/hold.h": hold,
                 "src/a.h": "// template <> int Requests::Take<long>(long) in a comment\n"}
        self.assertEqual(check_view_doors(sound), [])
        # A member of the view's friend specialized elsewhere shares its friendship; a second hold
        # of a view holds nothing.
        cases = [
            ("template <> int Binding::Detail::Requests::Take<Mine>(Mine m) {}\n",
             "tests/cli/forged_test.cpp:2: specializes a member of Detail::Requests, which "
             "src/requests/binding/new_view.h befriends: its body would take a change's answer "
             "past the hold"),
            ("namespace Binding::Detail {\ntemplate<>\nint\nRequests :: Take<Mine>(Mine);\n}\n",
             "tests/cli/forged_test.cpp:3: specializes a member of Detail::Requests, which "
             "src/requests/binding/new_view.h befriends: its body would take a change's answer "
             "past the hold"),
            ("namespace Binding {\ntemplate <> struct ViewHold< ::Disks::View > final {};\n}\n",
             "tests/cli/forged_test.cpp:3: holds the view Disks::View again, which "
             "src/domains/disks/hold.h:1 holds: a second hold of a view would take its answers "
             "past the first"),
            # The new view itself, whatever view it is of, and a member of one.
            ("using V = Disks::View;\ntemplate <>\nclass Binding::NewView<V> { public: V A; };\n",
             "tests/cli/forged_test.cpp:3: specializes the new view of "
             "src/requests/binding/new_view.h, or a member of it: its code would take a change's "
             "answer past the hold"),
            ("namespace Binding {\ntemplate <typename V> class NewView<V*> {};\n}\n",
             "tests/cli/forged_test.cpp:3: specializes the new view of "
             "src/requests/binding/new_view.h, or a member of it: its code would take a change's "
             "answer past the hold"),
            ("template <> template <>\nauto Binding::NewView<V>::Hold<S>(const S&) const {}\n",
             "tests/cli/forged_test.cpp:2: specializes the new view of "
             "src/requests/binding/new_view.h, or a member of it: its code would take a change's "
             "answer past the hold"),
        ]
        for forged, fault in cases:
            with self.subTest(forged):
                self.assertEqual(
                    check_view_doors(dict(sound, **{"tests/cli/forged_test.cpp": "\n" + forged})),
                    [fault])

    def test_a_value_is_masked_again_only_where_its_shown_form_is_made(self):
        maskers = {"src/framework/utils/secret_arguments.cpp"}
        sound = {
            "src/framework/utils/secret_arguments.cpp": "return MaskValue (value);\n",
            "src/commands/vaults/delete.cpp": "// not MaskValue(uri), but\nShow(uri);\n",
            "tests/cli/shown_test.cpp": "EXPECT_EQ(MaskValue(u\"a\"), u\"a\");\n",
        }
        self.assertEqual(check_value_masks(sound, maskers), [])
        self.assertEqual(
            check_value_masks(dict(sound, **{"src/commands/vaults/delete.cpp":
                                             "\nFormat(Msg::VaultNotFound, MaskValue(uri));\n"}),
                              maskers),
            ["src/commands/vaults/delete.cpp:2: masks a value's raw text, where a message quotes "
             "what the line shows of it (OptionConsumerBase::Show), or the file is one of "
             "VALUE_MASKERS, with why"])
        # A file that masks no value any more leaves the list.
        self.assertEqual(
            check_value_masks(dict(sound, **{"src/framework/utils/secret_arguments.cpp": ""}),
                              maskers),
            ["src/framework/utils/secret_arguments.cpp: masks no value's text any more: it leaves "
             "VALUE_MASKERS"])

    def test_a_code_is_found_in_every_form_that_compiles(self):
        # Each declares the code 0x2E, named Lost, on its second line.
        forms = [
            "constexpr ErrorCode Lost(0x2E);",
            "constexpr Common::ErrorCode Lost{0x2E};",
            "const auto Lost = ErrorCode{0x2E};",
            "constexpr auto Lost = static_cast<Common::ErrorCode>(0x2E);",
            "constexpr ErrorCode Lost = ErrorCode(0x2E);",
            "ErrorCode const Lost = 0x2E;",
            "struct Reply { Common::ErrorCode Status = 0; }; constexpr ErrorCode Lost(0x2E);",
            "constexpr std::array<ErrorCode, 2> Lost = {0x2E, 0x2F};",
            "enum class Codes : Common::ErrorCode { Lost = 0x2E, Next };",
            "static constexpr std::pair<ErrorCode, MessageId> Lost[] = {\n  {0x2E, Msg::A}};",
        ]
        for form in forms:
            with self.subTest(form=form):
                source = "namespace {\n" + form + "\n}\n"
                found = run(sources={"src/framework/options/option.cpp": source})
                self.assertIn(
                    "src/framework/options/option.cpp:2: Lost is a code: declare it in its component's "
                    "header",
                    found,
                )
        # The file's own name for the type, and a header that spells the code otherwise.
        renamed = {
            "src/framework/options/codes.h": "using Code = Common::ErrorCode;\n"
            "constexpr Code Lost(0x2E);\n"
        }
        self.assertIn(
            "src/framework/options/codes.h:2: Lost is a code: write it inline constexpr ErrorCode Lost = "
            "<number>;",
            run(sources=renamed),
        )
        # Digits split by quotes are one number, and no text.
        split = {
            "src/framework/options/codes.h": "inline constexpr ErrorCode Lost = 0x15'12'050;\n",
            "src/framework/options/more_codes.h": "inline constexpr ErrorCode Gone = 0x1512050;\n",
        }
        self.assertEqual(
            run(sources=split),
            ["src/framework/options/more_codes.h:1: Gone is 0x1512050, which "
             "src/framework/options/codes.h:1 declares as Lost"],
        )
        # None of these declares a code: a comment, a text, a function and its default, a start at
        # zero, and a number of no known type.
        others = [
            "// constexpr ErrorCode Lost(0x2E);\n/* const auto Lost = ErrorCode{0x2E}; */",
            'const auto text = "constexpr ErrorCode Lost(0x2E);";',
            "inline ErrorCode Pick(int tries = 3);",
            "constexpr ErrorCode CodeOf(std::uint32_t value) { return value | 0x100; }",
            "void Fail(Common::ErrorCode code = Code::Lost, int tries = 3);",
            "struct Reply { ErrorCode Status = 0; };",
            "constexpr auto Tries = 3;",
        ]
        for other in others:
            with self.subTest(other=other):
                self.assertEqual(run(sources={"src/framework/options/option.cpp": other + "\n"}), [])

    def test_every_top_folder_of_src_is_a_row_of_the_table_and_every_row_a_folder(self):
        tree = dict(
            SOUND,
            lost=Target("lost", "src/lost/deeper", "runtime", []),
            lost_test=Target("lost_test", "tests/lost/deeper", "", ["lost"]),
        )
        self.assertEqual(
            check(tree, LAYERS + ["spare"], SOURCES, lambda path: path in SOURCES,
                  "src/commands/load_addons.cpp"),
            ["src/lost/deeper: lost is in src/lost, which is no layer of docs/architecture.md",
             "docs/architecture.md: the layer spare is no folder of src/"],
        )

    def test_every_path_of_the_tree_that_the_document_gives_is_there_from_the_top(self):
        tree = {"src/files/uri", "src/files/uri/uri.h", "src/", "cmake/start_order/", "tests/cli"}
        document = (
            "The URIs (`src/files/uri`, `src/files/uri/uri.h`) lie in `src/`, tested as\n"
            "`tests/cli` is; `cmake/start_order/` has the lists, and the build makes `bin/halvcmd`\n"
            "and `lib/halvane/resources/<language>/klt5cli.msg`. Not paths: `--loc=/srv/backups`,\n"
            "`answers ... by ... for ...`, `base`.\n"
            "Written without src/: `files/uri`, and `framework/options/option.h`.\n"
            "Gone: `src/files/url.h`, `tests/lost/`, `docs/none.md`.\n"
        )
        self.assertEqual(
            check_document_paths(document, LAYERS, lambda path: path in tree),
            [
                "docs/architecture.md:5: `files/uri` is written without its src/, as `src/files/uri`",
                "docs/architecture.md:5: `framework/options/option.h` is written without its src/, "
                "as `src/framework/options/option.h`",
                "docs/architecture.md:6: `src/files/url.h` is no file or folder of the tree",
                "docs/architecture.md:6: `tests/lost/` is no file or folder of the tree",
                "docs/architecture.md:6: `docs/none.md` is no file or folder of the tree",
            ],
        )

    def test_every_room_of_a_layer_but_the_commands_has_its_tests_in_the_same_path(self):
        # The commands are tested as the real program: src/commands/vaults has no folder of tests.
        self.assertEqual(check_mirrors(SOUND), [])
        tree = {name: target for name, target in SOUND.items() if name != "host_api_test"}
        # A test of another room, or one folder up, is no mirror; one deeper is.
        tree["stray_test"] = Target("stray_test", "tests/framework/host", "", ["host_api"])
        tree["above_test"] = Target("above_test", "tests/framework", "", ["host_api"])
        tree["uri_test"] = Target("uri_test", "tests/files/uri/parts", "", ["uri"])
        self.assertEqual(
            check(tree, LAYERS, SOURCES, lambda path: path in SOURCES, "src/commands/load_addons.cpp"),
            ["src/framework/host_api: tests/framework/host_api holds no tests of it"],
        )

    def test_a_library_on_demand_keeps_its_sources_in_its_own_room_at_its_lowest_layer(self):
        rooms = {"plans": "src/files/exchange"}

        def tree(*rows):
            return dict(SOUND, **targets(*rows))

        sound = tree(("exchange", "src/files/exchange", "plans", "uri core JsonCpp::JsonCpp"))
        self.assertEqual(check_rooms(sound, LAYERS, rooms), [])
        cases = [
            # Moved back into a room of the commands' helpers, or split over two rooms.
            (
                tree(("exchange", "src/framework/exchange", "plans", "uri")),
                ["src/framework/exchange: exchange is of the library plans, whose sources lie in "
                 "src/files/exchange alone"],
            ),
            (
                tree(("exchange", "src/files/exchange", "plans", "uri"),
                     ("layout", "src/files/layout", "plans", "core")),
                ["src/files/layout: layout is of the library plans, whose sources lie in "
                 "src/files/exchange alone"],
            ),
            # Something of the command set moved in beside it.
            (
                tree(("exchange", "src/files/exchange", "plans", "uri"),
                     ("lookups", "src/files/exchange/lookups", "command_set", "uri")),
                ["src/files/exchange/lookups: lookups lies in src/files/exchange, the room of the "
                 "library plans, and is not of it"],
            ),
        ]
        for found, faults in cases:
            with self.subTest(faults=faults):
                self.assertEqual(check_rooms(found, LAYERS, rooms), faults)
        # A room above the layer that the library's uses need, even if the room is named.
        higher = tree(("exchange", "src/framework/exchange", "plans", "uri core"))
        self.assertEqual(
            check_rooms(higher, LAYERS, {"plans": "src/framework/exchange"}),
            ["src/framework/exchange: the library plans uses nothing above files, where its room "
             "belongs"],
        )

    def test_two_folders_side_by_side_include_each_other_only_where_known(self):
        # The options use host_api, and host_api a lower component in the options' folder: the
        # targets keep their layers, but the folders hide which lies below.
        tree = {name: Target(t.name, t.folder, t.binary, list(t.links)) for name, t in SOUND.items()}
        tree["option_base"] = Target("option_base", "src/framework/options/base", "runtime", ["core"])
        tree["host_api"].links = ["core", "option_base"]
        tree["options"].links = ["uri", "host_api"]
        files = dict(
            SOURCES,
            **{
                "src/framework/options/base/name.h": "",
                "src/framework/host_api/access.h": '#include "framework/options/base/name.h"\n',
                "src/framework/options/option.cpp": '#include "framework/host_api/access.h"\n',
            },
        )
        fault = (
            "src/framework/host_api and src/framework/options include each other: src/framework/host_api/access.h "
            "includes src/framework/options/base/name.h, and src/framework/options/option.cpp includes "
            "src/framework/host_api/access.h"
        )
        found = check(tree, LAYERS, files, lambda path: path in files, "src/commands/load_addons.cpp")
        self.assertEqual(found, [fault])
        known = check_folders(
            [("src/framework/host_api/access.h", "src/framework/options/base/name.h"),
             ("src/framework/options/option.cpp", "src/framework/host_api/access.h")],
            {("src/framework/host_api", "src/framework/options")},
        )
        self.assertEqual(known, [])

    def test_the_map_is_read_below_the_root_without_repeats(self):
        root = "/r"
        text = (
            "a\t/r/src/a\truntime\tb;c;b\t/r/src/a/a.cpp;/gen/a.cpp\n"
            "b\t/r/src/b\truntime\t\t\n"
        )
        found = read_map(text, root)
        self.assertEqual(found["a"].folder, "src/a")
        self.assertEqual(found["a"].links, ["b", "c"])
        self.assertEqual(found["a"].sources, ["src/a/a.cpp"])
