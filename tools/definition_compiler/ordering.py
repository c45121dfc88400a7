"""Stage 5: puts domains and declarations into an order that C++ accepts, and reports rings."""

from .model import OPTIONALS, Composite, Record


def order_domains(domains, diagnostics):
    """Returns the domains with each after those that it uses. An edge that closes a ring is cut."""

    def report(ring):
        steps = [f"{user.path} names {user.uses[used].name} ({user.uses[used].place})"
                 for user, used in zip(ring, ring[1:])]
        closing = ring[-2].uses.pop(ring[-1])
        diagnostics.error(closing.place, "domains use each other: " + ", ".join(steps))

    return _sort(domains, lambda domain: list(domain.uses), report)


def order_declarations(domain, diagnostics):
    """Reorders the domain's declarations so that each follows what it names. Only where they form
    a ring does one come before what it holds behind a pointer, or in a vector or list."""

    def names(declared):
        targets = (ref.target for outer in declared.type_refs() for ref in outer.walk())
        return [each for each in targets if each and each.domain is domain]

    def needs(declared):
        refs = declared.type_refs()
        if isinstance(declared, Composite):
            refs += [ref for each in declared.fields if each.default for ref in each.type.walk()]
        targets = (target for ref in refs for target in _held_in_place(ref))
        return [each for each in targets if each.domain is domain]

    def report(ring):
        steps = " > ".join(each.name for each in ring)
        verb = "nests" if isinstance(ring[0], Record) else "contains"
        diagnostics.error(ring[0].place, f"'{ring[0].name}' {verb} itself: {steps}")

    preferred = _sort(domain.declarations, names, report_ring=lambda ring: None)
    domain.declarations = _sort(preferred, needs, report)


def _held_in_place(ref):
    """The declarations that a value of this type needs complete: all but those behind a pointer,
    a vector or a list."""
    if ref.target:
        yield ref.target
    elif ref.name in OPTIONALS or ref.name in ("pair", "set", "map", "multimap"):
        for argument in ref.arguments:
            yield from _held_in_place(argument)


def _sort(items, needs, report_ring):
    done, path = {}, []

    def visit(item):
        if item in path:
            report_ring(path[path.index(item):] + [item])
        elif item not in done:
            path.append(item)
            for needed in needs(item):
                visit(needed)
            done[path.pop()] = None

    for item in items:
        visit(item)
    return list(done)
