"""Checks the definitions of records and services, and writes their C++."""

import argparse
import sys
from pathlib import Path

from .graph_emitter import emit_cmake, emit_registry, emit_type_list
from .code_writer import write_if_changed
from .diagnostics import DefinitionError
from .frontend import analyse
from .header_emitter import emit_header
from .source_emitter import emit_source


def parse_options(arguments):
    parser = argparse.ArgumentParser(prog="definition_compiler", description=__doc__)
    parser.add_argument("--sources", type=Path,
                        default=Path(__file__).resolve().parents[2] / "src/definitions",
                        help="the folder that holds types/ and interfaces/")
    parser.set_defaults(allow_unknown=False, domains=None)
    commands = parser.add_subparsers(dest="command", required=True)

    check = commands.add_parser("check", help="check all domains and write nothing")
    check.add_argument("--allow-unknown", action="store_true",
                       help="only list the names that nobody declares")

    domain = commands.add_parser("domain", help="write the header and the source of one domain")
    domain.add_argument("output", type=Path, help="the root of the generated files")
    domain.add_argument("name", help="the domain, as in types/rhev")
    domain.add_argument("domains", nargs="*", help="the domains to read; all by default")

    for name, what in (("cmake", "the domains and what they use"),
                       ("registry", "the source that lists all components and records"),
                       ("type_list", "the source that lists all types for the tests")):
        commands.add_parser(name, help=f"write {what}").add_argument("output", type=Path)
    return parser.parse_args(arguments)


def write_domain(graph, options):
    domain = next(each for each in graph.domains if each.path == options.name)
    write_if_changed(options.output / f"{domain.path}.h", emit_header(domain))
    write_if_changed(options.output / f"{domain.path}.cpp", emit_source(domain))


def main(arguments=None):
    options = parse_options(arguments)
    graph = analyse(options.sources, options.domains)

    # A faulty domain is reported when it is built, and keeps no other from being configured.
    if options.command == "cmake":
        write_if_changed(options.output, emit_cmake(graph.domains))
        return 0

    errors = graph.errors
    if options.allow_unknown:
        for name in sorted({ref.name for ref in graph.unknown}):
            print(f"not declared: {name}")
    else:
        for ref in graph.unknown:
            errors.append(DefinitionError(ref.place, f"unknown type '{ref.name}'"))
    if errors:
        print(*errors, sep="\n", file=sys.stderr)
        return 1

    match options.command:
        case "domain":
            write_domain(graph, options)
        case "registry":
            write_if_changed(options.output, emit_registry(graph.domains))
        case "type_list":
            write_if_changed(options.output, emit_type_list(graph.domains))
    return 0


if __name__ == "__main__":
    sys.exit(main())
