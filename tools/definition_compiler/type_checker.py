"""Stage 4, the part on types and default values. Names that nobody declares pass unchecked."""

import re

from .model import (BUILTINS, INTEGER_RANGES, MAPS, OPTIONALS, SEQUENCES, Enum, Extern, Family,
                    Record, Struct)

_GUID = re.compile(r"[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}", re.IGNORECASE)
_ORDERED = {*INTEGER_RANGES, "bool", "text", "string", "guid", "bytes"}


def check_type(ref, diagnostics, record_field=False, behind_pointer=False):
    def require(condition, reason):
        return diagnostics.require(condition, ref.place, reason)

    arity = BUILTINS.get(ref.name, 0)
    if not require(len(ref.arguments) == arity, f"'{ref.name}' takes {arity} type(s)"):
        return
    only_in_records = ref.name in ("i8", "array") or getattr(ref.target, "underlying", "") == "i8"
    require(record_field or not only_in_records, f"'{ref.name}' can only be a field of a record")
    require(behind_pointer or not isinstance(ref.target, Family),
            f"a family is held by pointer: write ptr<{ref.name}>")
    if ref.bare or ref.version is not None:
        require(ref.is_unknown() or isinstance(ref.target, (Struct, Extern, Record)),
                "'bare' and 'version' go with a struct, an extern or a record")
    if ref.name == "set" or ref.name in MAPS:
        key = ref.arguments[0]
        require(is_ordered(key), f"'{key}' has no order, so it cannot be a key")
    for argument in ref.arguments:
        check_type(argument, diagnostics, behind_pointer=ref.name == "ptr")


def is_ordered(ref):
    if ref.name == "pair":
        return all(map(is_ordered, ref.arguments))
    if isinstance(ref.target, Struct):
        return bool(ref.target.order)
    return ref.name in _ORDERED or ref.is_unknown() or isinstance(ref.target, (Enum, Extern))


def check_value(value, ref, diagnostics):
    """Checks that `value` can be the default of a field of type `ref`."""
    if ref.is_unknown() or len(ref.arguments) != BUILTINS.get(ref.name, 0):
        return
    if ref.name in OPTIONALS or ref.name == "ptr":
        check_value(value, ref.arguments[0], diagnostics)
    elif ref.name in SEQUENCES and value.kind == "items":
        for item in value.content:
            check_value(item, ref.arguments[0], diagnostics)
    elif isinstance(ref.target, Struct) and value.kind == "members":
        _check_members(value.content, ref.target, diagnostics)
    else:
        diagnostics.require(_fits(value, ref), value.place, f"this is not a value of type '{ref}'")


def _check_members(members, struct, diagnostics):
    diagnostics.require_unique(members, lambda member: member.name, "the field")
    for member in members:
        field = struct.find_field(member.name)
        if field:
            check_value(member.value, field.type, diagnostics)
        else:
            diagnostics.error(member.place, f"'{struct.name}' has no field '{member.name}'")


def _fits(value, ref):
    enum = ref.target if isinstance(ref.target, Enum) else None
    match value.kind:
        case "integer":
            numbers = INTEGER_RANGES.get(enum.underlying if enum else ref.name, range(0))
            return ref.name == "double" or value.content in numbers
        case "real":
            return ref.name == "double"
        case "text" if ref.name == "guid":
            return _GUID.fullmatch(value.content)
        case "text":
            return ref.name in ("text", "string")
        case "name" if enum:
            return any(each.name == value.content for each in enum.values)
        case "name":
            return ref.name == "bool" and value.content in ("true", "false")
        case "members":
            return not value.content and not isinstance(ref.target, Family)
    return False
