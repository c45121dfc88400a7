import unittest

from check import Target, check, check_folders, read_layers, read_map

DOCUMENT = """
## Layers

| Layer | Folders | What they hold |
|---|---|---|
| Core | `core/common`, `platform/{logging,workers}` | errors |
| Files | `core/common/uri` | URIs |
| Framework | `x`; in `cli`: `options`, `host_api` | options |
| Commands | `cli/commands/<group>`, and `cli` | commands; their list |
| Host | `platform/host` | the program |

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
    ("core", "src/core/common", "runtime", ""),
    ("uri", "src/core/common/uri", "runtime", "core"),
    ("options", "src/cli/options", "command_set", "uri"),
    ("host_api", "src/cli/host_api", "runtime", "core"),
    ("tapes", "src/cli/commands/tapes", "command_set", "options"),
    ("vaults", "src/cli/commands/vaults", "command_set", "options"),
    ("list", "src/cli", "command_set", "tapes vaults"),
    ("host", "platform/host", "host", "host_api"),
    ("tapes_test", "tests/cli/commands/tapes", "", "tapes"),
)
SOURCES = {
    "src/core/common/error.h": "",
    "src/core/common/uri/uri.h": '#include "core/common/error.h"\n',
    "src/cli/options/option.h": "",
    "src/cli/options/option.cpp": '#include "core/common/uri/uri.h"\n#include "messages/a.h"\n',
    "src/cli/host_api/access.h": "",
    "src/cli/commands/tapes/executors.h": '#include "cli/options/option.h"\n',
    "src/cli/commands/vaults/list.cpp": '#include "cli/options/option.h"\n',
    "src/cli/load_addons.cpp": '#include "cli/commands/tapes/executors.h"\n',
    "platform/host/main.cpp": '#include "cli/host_api/access.h"\n',
    "tests/cli/commands/tapes/eject_test.cpp": '#include "cli/commands/tapes/executors.h"\n',
}


def run(links=None, sources=None):
    tree = {name: Target(t.name, t.folder, t.binary, list(t.links)) for name, t in SOUND.items()}
    for name, used in (links or {}).items():
        tree[name].links = used.split()
    files = dict(SOURCES, **(sources or {}))
    return check(tree, LAYERS, files, lambda path: path in files, "src/cli/load_addons.cpp")


class ArchitectureTest(unittest.TestCase):
    def test_the_table_gives_each_folder_its_most_specific_layer(self):
        def layer(folder):
            found = [each for each in LAYERS if each.pattern.fullmatch(folder)]
            return max(found, key=lambda each: each.literal).name if found else None

        cases = {
            "src/core/common": "Core",
            "src/core/common/uri": "Files",
            "platform/workers": "Core",
            "src/x": "Framework",
            "src/cli/options": "Framework",
            "src/cli/commands/tapes": "Commands",
            "src/cli": "Commands",
            "platform/host/console": "Host",
            "src/core": None,
            "platform/other": None,
        }
        for folder, expected in cases.items():
            self.assertEqual(layer(folder), expected, folder)

    def test_a_sound_tree_has_no_faults(self):
        self.assertEqual(run(), [])
        self.assertEqual(run(sources={"src/cli/options/option.h": "#include <vector>\n"}), [])
        # A code in its header, and a source that gives it another name of its own.
        codes = {
            "src/cli/options/codes.h": "namespace Cli::Code {\n"
            "inline constexpr Common::ErrorCode Lost = 0x2E;\n}\n",
            "src/cli/options/option.cpp": '#include "cli/options/codes.h"  // Lost\n'
            "constexpr Common::ErrorCode Gone = Cli::Code::Lost;\n",
        }
        self.assertEqual(run(sources=codes), [])
        # A report access declares the member and defines it; a comment or a text may name it.
        access = {
            "src/cli/host_api/access.h": "class ReportAccess {\n  [[nodiscard]] virtual "
            "Common::Error ReadReport(\n      const ViewSpec& view) = 0;\n};\n",
            "platform/host/main.cpp": "// ReadReport hands over the rows.\n"
            "Common::Error Access::ReadReport(const ViewSpec& view) {\n"
            '  Trace("ReadReport");\n  return {};\n}\n',
        }
        self.assertEqual(run(sources=access), [])

    def test_each_kind_of_fault_is_found(self):
        cases = [
            # An include that the USES do not reach, not even through another component.
            (
                {"options": "core"},
                {},
                'src/cli/options/option.cpp:1: "core/common/uri/uri.h" is of uri, which the USES '
                "of options does not name",
            ),
            (
                {},
                {
                    "src/cli/commands/vaults/list.cpp": '#include "platform/host/x.h"\n',
                    "platform/host/x.h": "",
                },
                'src/cli/commands/vaults/list.cpp:1: "platform/host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            # Against the layers, by USES alone.
            ({"uri": "core options"}, {}, "src/core/common/uri/CMakeLists.txt: uri (Files) may "
             "not use options (Framework)"),
            ({"host": "host_api options"}, {}, "platform/host/CMakeLists.txt: the host may not "
             "use options of the command set"),
            ({"vaults": "options vaults"}, {}, "the components use each other: vaults -> vaults"),
            # A command included by another than the list and its own tests.
            (
                {"vaults": "options tapes"},
                {"src/cli/commands/vaults/list.cpp": '#include "cli/commands/tapes/executors.h"\n'},
                'src/cli/commands/vaults/list.cpp:1: "cli/commands/tapes/executors.h" is a command,'
                " which only src/cli/load_addons.cpp includes",
            ),
            # The same include written with angle brackets is held to the same rules.
            (
                {},
                {
                    "src/cli/commands/vaults/list.cpp": "#include <vector>\n"
                    "#include <platform/host/x.h>\n",
                    "platform/host/x.h": "",
                },
                'src/cli/commands/vaults/list.cpp:2: "platform/host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            # Includes that do not read as usual: without a blank, and through a macro.
            (
                {},
                {
                    "src/cli/commands/vaults/list.cpp": '#include"platform/host/x.h"\n',
                    "platform/host/x.h": "",
                },
                'src/cli/commands/vaults/list.cpp:1: "platform/host/x.h" is of host, which the '
                "USES of vaults does not name",
            ),
            (
                {},
                {"src/cli/x.cpp": "#define HOST <platform/host/x.h>\n#  include HOST\n"},
                "src/cli/x.cpp:2: cannot read the include 'HOST'",
            ),
            # One code with two names, here split over two headers.
            (
                {},
                {
                    "src/cli/options/codes.h": "namespace Cli {\nnamespace Code {\n"
                    "inline constexpr Common::ErrorCode NoList = 0x2E;\n"
                    "}  // namespace Code\n}  // namespace Cli\n",
                    "src/cli/options/more_codes.h": "namespace Cli::Code {\n"
                    "inline constexpr Common::ErrorCode CannotList = 0x2E;\n}  // namespace Cli::Code\n",
                },
                "src/cli/options/more_codes.h:2: CannotList is 0x2E, which "
                "src/cli/options/codes.h:3 declares as NoList",
            ),
            # The same in the namespaces of two components, one written without inline and broken
            # after its "=": all codes share one space.
            (
                {},
                {
                    "src/core/common/error.h": "namespace Common {\n"
                    "inline constexpr ErrorCode LogTooLong = 0x1512050;\n}\n",
                    "src/core/common/uri/uri.h": "namespace Uri::Code {\n\n"
                    "constexpr Common::ErrorCode NoPath =\n    0x1512050;\n}\n",
                },
                "src/core/common/uri/uri.h:3: NoPath is 0x1512050, which "
                "src/core/common/error.h:2 declares as LogTooLong",
            ),
            # A code in another form than the one that the comparison reads, or out of a header.
            (
                {},
                {"src/cli/options/codes.h": "static constexpr Common::ErrorCode Lost = 0x2E;\n"},
                "src/cli/options/codes.h:1: Lost is a code: write it inline constexpr ErrorCode "
                "Lost = <number>;",
            ),
            (
                {},
                {
                    "src/cli/options/option.cpp": "namespace {\n"
                    "constexpr Common::ErrorCode Lost[] = {0x2E, 0x2F};\n}  // namespace\n"
                },
                "src/cli/options/option.cpp:2: Lost is a code: declare it in its component's "
                "header",
            ),
            # A report read past the one reader, in any layout of the call.
            (
                {},
                {
                    "src/cli/commands/vaults/list.cpp": "void Read(Access& target) {\n"
                    "  target.GetReportAccess()\n      .ReadReport(spec, take);\n}\n"
                },
                "src/cli/commands/vaults/list.cpp:3: reads a report past "
                "src/command_shared/listing/report_reading.cpp, whose readers hold the "
                "rows of a key to it",
            ),
            # The same through a pointer to the member, or a using.
            (
                {},
                {
                    "src/cli/commands/vaults/list.cpp": "void Read(ReportAccess& access) {\n"
                    "  const auto read = &ReportAccess::ReadReport;\n"
                    "  (void)(access.*read)(spec, take);\n}\n"
                },
                "src/cli/commands/vaults/list.cpp:2: reads a report past "
                "src/command_shared/listing/report_reading.cpp, whose readers hold the "
                "rows of a key to it",
            ),
            (
                {},
                {"platform/host/main.cpp": "struct Access : ReportAccess {\n"
                 "  using ReportAccess::ReadReport;\n};\n"},
                "platform/host/main.cpp:2: reads a report past "
                "src/command_shared/listing/report_reading.cpp, whose readers hold the "
                "rows of a key to it",
            ),
            ({}, {"src/lost/a.h": ""}, "src/lost/a.h: belongs to no target"),
            ({}, {"src/cli/x.cpp": '#include "no/such.h"\n'}, 'src/cli/x.cpp:1: "no/such.h" is '
             "no file of ours"),
        ]
        for links, sources, fault in cases:
            with self.subTest(fault=fault):
                self.assertIn(fault, run(links, sources))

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
                found = run(sources={"src/cli/options/option.cpp": source})
                self.assertIn(
                    "src/cli/options/option.cpp:2: Lost is a code: declare it in its component's "
                    "header",
                    found,
                )
        # The file's own name for the type, and a header that spells the code otherwise.
        renamed = {
            "src/cli/options/codes.h": "using Code = Common::ErrorCode;\n"
            "constexpr Code Lost(0x2E);\n"
        }
        self.assertIn(
            "src/cli/options/codes.h:2: Lost is a code: write it inline constexpr ErrorCode Lost = "
            "<number>;",
            run(sources=renamed),
        )
        # Digits split by quotes are one number, and no text.
        split = {
            "src/cli/options/codes.h": "inline constexpr ErrorCode Lost = 0x15'12'050;\n",
            "src/cli/options/more_codes.h": "inline constexpr ErrorCode Gone = 0x1512050;\n",
        }
        self.assertEqual(
            run(sources=split),
            ["src/cli/options/more_codes.h:1: Gone is 0x1512050, which "
             "src/cli/options/codes.h:1 declares as Lost"],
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
                self.assertEqual(run(sources={"src/cli/options/option.cpp": other + "\n"}), [])

    def test_two_folders_side_by_side_include_each_other_only_where_known(self):
        # The options use host_api, and host_api a lower component in the options' folder: the
        # targets keep their layers, but the folders hide which lies below.
        tree = {name: Target(t.name, t.folder, t.binary, list(t.links)) for name, t in SOUND.items()}
        tree["option_base"] = Target("option_base", "src/cli/options/base", "runtime", ["core"])
        tree["host_api"].links = ["core", "option_base"]
        tree["options"].links = ["uri", "host_api"]
        files = dict(
            SOURCES,
            **{
                "src/cli/options/base/name.h": "",
                "src/cli/host_api/access.h": '#include "cli/options/base/name.h"\n',
                "src/cli/options/option.cpp": '#include "cli/host_api/access.h"\n',
            },
        )
        fault = (
            "src/cli/host_api and src/cli/options include each other: src/cli/host_api/access.h "
            "includes src/cli/options/base/name.h, and src/cli/options/option.cpp includes "
            "src/cli/host_api/access.h"
        )
        found = check(tree, LAYERS, files, lambda path: path in files, "src/cli/load_addons.cpp")
        self.assertEqual(found, [fault])
        known = check_folders(
            [("src/cli/host_api/access.h", "src/cli/options/base/name.h"),
             ("src/cli/options/option.cpp", "src/cli/host_api/access.h")],
            {("src/cli/host_api", "src/cli/options")},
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
