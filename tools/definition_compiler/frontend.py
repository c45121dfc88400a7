"""Runs the stages that lead from files to a checked and ordered graph."""

from dataclasses import dataclass

from .checker import check
from .diagnostics import Diagnostics
from .loader import find_domains, load_domain
from .ordering import order_declarations, order_domains
from .resolver import resolve


@dataclass
class Graph:
    domains: list  # each after those that it uses
    unknown: list  # references to names that nobody declares
    errors: list  # every other fault


def analyse(sources, paths=None):
    """Reads the domains `paths`, or all, under the folder `sources`."""
    diagnostics = Diagnostics()
    domains = [load_domain(sources, path, diagnostics) for path in paths or find_domains(sources)]
    syntax_errors = list(diagnostics.errors)

    unknown = resolve(domains, diagnostics)
    check(domains, diagnostics)
    domains = order_domains(domains, diagnostics)
    for domain in domains:
        order_declarations(domain, diagnostics)

    # What follows from a half-read file would only bury its cause.
    if syntax_errors:
        return Graph(domains, [], syntax_errors)
    return Graph(domains, unknown, diagnostics.errors)
