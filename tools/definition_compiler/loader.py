"""Finds the domains under the source folder and parses their files."""

from .diagnostics import DefinitionError
from .model import Domain
from .parser import parse_file

_ROOTS = ("types", "interfaces")


def find_domains(sources):
    """The paths of all domains, as in "types/rhev"."""
    files = (file for root in _ROOTS for file in sources.glob(f"{root}/*/*.idl"))
    return sorted({file.parent.relative_to(sources).as_posix() for file in files})


def load_domain(sources, path, diagnostics):
    """Parses one domain. Of a faulty file it keeps what stands before the fault."""
    domain = Domain(path=path)
    for file in sorted((sources / path).glob("*.idl")):
        try:
            parse_file(str(file), file.read_text(encoding="utf-8"), domain)
        except DefinitionError as error:
            diagnostics.errors.append(error)
    return domain
