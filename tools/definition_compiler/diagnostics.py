"""Places in definition files, and the errors that point at them."""

from dataclasses import dataclass


@dataclass(frozen=True)
class Place:
    path: str
    line: int

    def __str__(self):
        return f"{self.path}:{self.line}"


class DefinitionError(Exception):
    """One fault in a definition, printed as a compiler prints it."""

    def __init__(self, place, reason):
        super().__init__(f"{place}: error: {reason}")


class Diagnostics:
    """Collects the faults of a stage, so that one run reports them all."""

    def __init__(self):
        self.errors = []

    def error(self, place, reason):
        self.errors.append(DefinitionError(place, reason))

    def require(self, condition, place, reason):
        """Records `reason` unless `condition` holds, and tells whether it does."""
        if not condition:
            self.error(place, reason)
        return bool(condition)

    def require_unique(self, items, key, what):
        """Reports each item whose key an earlier one has. Items have a `place`."""
        seen = {}
        for item in items:
            first = seen.setdefault(key(item), item)
            if first is not item:
                self.error(item.place, f"{what} '{key(item)}' is already used at {first.place}")
