import argparse
import sys
from pathlib import Path

from . import writer
from .parser import CompileError, parse
from .resolver import resolve


def write_if_changed(path, text):
    if not path.exists() or path.read_text() != text:
        path.write_text(text)


def read_list(path):
    return [line.strip() for line in path.read_text().splitlines()
            if line.strip() and not line.startswith("#")]


def main():
    options = argparse.ArgumentParser(prog="message_compiler", description="Compiles messages.")
    options.add_argument("--output", type=Path, help="folder for the C++; without it, only check")
    options.add_argument("--first-texts", type=Path,
                         help="a list of the messages, as <file>.<Name>, whose texts come first")
    options.add_argument("files", type=Path, nargs="+")
    arguments = options.parse_args()

    files = [parse(path.stem, path.read_text(encoding="utf-8")) for path in arguments.files]
    resolve(files)
    if not arguments.output:
        return
    arguments.output.mkdir(parents=True, exist_ok=True)
    first = read_list(arguments.first_texts) if arguments.first_texts else []
    write_if_changed(arguments.output / "built_in_catalog.cpp",
                     writer.catalog_source(files, first))
    for file in files:
        write_if_changed(arguments.output / f"{file.name}.h", writer.header(file))


try:
    main()
except CompileError as error:
    sys.exit(f"resources/messages/{error}")
