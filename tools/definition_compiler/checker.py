"""Stage 4: checks that resolved declarations make sense."""

import re

from .model import (INTEGER_RANGES, MAPS, OPTIONALS, SEQUENCES, Composite, Enum, Extern, Family,
                    Interface, Record, Struct)
from .type_checker import check_type, check_value, is_ordered

_CPP_KEYWORDS = set("""
    alignas alignof and asm auto bool break case catch char class concept const constexpr continue
    default delete do double else enum explicit export extern false float for friend goto if inline
    int long mutable namespace new not nullptr operator or private protected public register
    requires return short signed sizeof static struct switch template this throw true try typedef
    typename union unsigned using virtual void volatile while xor""".split())

# Names go into packets as they stand, unescaped.
_ELEMENT_NAME = re.compile(r"[A-Za-z_$.][\w.:$-]*", re.ASCII)


def check(domains, diagnostics):
    declarations = [each for domain in domains for each in domain.declarations]
    checker = _Checker(diagnostics)
    for declared in declarations:
        checker.check(declared)

    interfaces = [each for each in declarations if isinstance(each, Interface) and each.component]
    diagnostics.require_unique(interfaces, lambda each: each.component, "the component id")
    records = [each for each in declarations if isinstance(each, Record)]
    diagnostics.require_unique(records, lambda each: each.registered_name, "the registered name")
    # Each record has a view beside it, named after it.
    names = {each.qualified_name for each in declarations}
    for record in records:
        if f"{record.qualified_name}View" in names:
            diagnostics.error(record.place, f"'{record.name}View' is the name of its view")


def key_field(struct, path):
    """The field that a path of names leads to from a struct, or None."""
    field = struct.find_field(path[0])
    if field and len(path) > 1:
        inner = field.type.target
        field = inner.find_field(path[1]) if isinstance(inner, Struct) and not inner.kinds else None
    return field


def unwrapped(ref):
    """The type that a value of `ref` holds, through its lists, pointers and optionals."""
    while ref.name in SEQUENCES | OPTIONALS | {"ptr"} and ref.arguments:
        ref = ref.arguments[0]
    return ref


def path_steps(ref, path):
    """The fields that a path of names leads through from a value of `ref`, each through the
    lists, pointers and optionals between; None where a name is no field there."""
    steps = []
    for name in path:
        struct = unwrapped(ref).target
        field = struct.find_field(name) if isinstance(struct, Struct) and not struct.kinds else None
        if not field:
            return None
        steps.append((struct, field))
        ref = field.type
    return steps


def place_key_kind(ref, path):
    """'text', 'guid' or 'number' for a path that leads to a key of a place; else None."""
    steps = path_steps(ref, path)
    if steps is None:
        return None
    leaf = unwrapped(steps[-1][1].type if steps else ref).name
    if leaf in ("text", "guid"):
        return leaf
    return "number" if leaf in INTEGER_RANGES else None


class _Checker:
    def __init__(self, diagnostics):
        self._diagnostics = diagnostics

    def check(self, declared):
        self._identifier(declared)
        if isinstance(declared, (Struct, Extern, Interface)):
            self._require(declared.version is not None, declared,
                          f"'{declared.name}' needs a version, of its own or of its namespace")
        if isinstance(declared, Composite):
            self._composite(declared)
        match declared:
            case Struct():
                self._struct(declared)
            case Family():
                self._family(declared)
            case Record():
                self._require(declared.registered_name, declared, "a record needs its Is trait")
            case Extern():
                self._require(declared.header, declared, "an extern needs 'from' and its header")
            case Enum():
                self._enum(declared)
            case Interface():
                self._interface(declared)

    def _composite(self, composite):
        in_record = isinstance(composite, Record)
        if composite.base and not composite.base.is_unknown():
            self._require(isinstance(composite.parent, Record if in_record else (Struct, Family)),
                          composite, f"'{composite.name}' cannot derive from '{composite.base}'")
        for field in composite.fields:
            self._field(field, in_record)
        # A derived record may describe a field of its base anew; its own description holds.
        fields = composite.fields if in_record else composite.all_fields()
        self._diagnostics.require_unique(fields, lambda each: each.name, "the field name")
        if len({each.name for each in fields}) == len(fields):
            self._diagnostics.require_unique(fields, lambda each: each.wire_name, "the wire name")

    def _field(self, field, in_record):
        if not in_record:
            self._identifier(field)
        self._require(_ELEMENT_NAME.fullmatch(field.wire_name), field,
                      f"'{field.wire_name}' cannot be the name of an element")
        self._require(len(set(field.traits)) == len(field.traits), field, "a trait is given twice")
        check_type(field.type, self._diagnostics, record_field=in_record)
        if field.default:
            check_value(field.default, field.type, self._diagnostics)
            is_plain_array = field.type.name in SEQUENCES | MAPS and "stored" not in field.modifiers
            is_tree = field.type.name in ("unit", "array") or isinstance(field.type.target, Record)
            self._require(not in_record or not (is_plain_array or is_tree), field,
                          f"the placeholder of '{field.type}' is fixed")

        if "obscured" in field.modifiers:
            self._require(not in_record, field, "a record enciphers nothing: write [Obscured]")
            self._require(field.type.name in ("text", "bytes"), field,
                          "only text and bytes can be obscured")
        for modifier in sorted(field.modifiers - {"obscured"}):
            self._require(in_record, field, f"'{modifier}' is for the fields of records")
        if "stored" in field.modifiers:
            self._require(field.type.name in SEQUENCES | MAPS, field, "'stored' is for containers")
        for modifier in sorted({"strict", "traced"} & field.modifiers):
            self._require(field.storage == "plain" and field.type.name != "array", field,
                          f"'{modifier}' is for fields of one value")
        self._require(not {"strict", "traced"} <= field.modifiers, field,
                      "a field is 'strict' or 'traced', not both")
        if "raw" in field.modifiers:
            self._require(field.storage in ("plain", "number", "unit") and field.type.name != "array",
                          field, "'raw' is for fields of one value or any unit")

    def _struct(self, struct):
        if not (struct.base and struct.base.is_unknown()):
            self._require(isinstance(struct.parent, Family) == bool(struct.kinds), struct,
                          "a struct has a 'kind' exactly if it derives from a family")
        if isinstance(struct.parent, Family):
            self._require(struct.parent.domain is struct.domain, struct,
                          "a kind is declared in the domain of its family")
        self._require(not getattr(struct.parent, "kinds", None), struct,
                      "nothing can derive from a kind of a family")
        if struct.kind_field:
            field = struct.find_field(struct.kind_field)
            is_number = field and (field.type.name == "u32" or isinstance(field.type.target, Enum))
            self._require(is_number, struct, f"'{struct.kind_field}' is not a u32 field")
        else:
            self._require(len(struct.kinds) < 2, struct, "several kind numbers need 'from' a field")
        for name in struct.order:
            field = struct.find_field(name)
            self._require(field and is_ordered(field.type), struct,
                          f"'{name}' is not a field that has an order")

    def _family(self, family):
        self._require(family.members(), family, f"'{family.name}' has no kinds")
        owners = {}
        for struct in family.members():
            for number in struct.kinds:
                self._require(number in INTEGER_RANGES["u32"], struct, "a kind number is a u32")
                self._require(number not in owners, struct,
                              f"kind {number} is already that of '{owners.get(number)}'")
                owners[number] = struct.name

    def _enum(self, enum):
        self._diagnostics.require_unique(enum.values, lambda each: each.name, "the name")
        for value in enum.values:
            self._identifier(value)
            self._require(value.number in INTEGER_RANGES[enum.underlying], value,
                          f"{value.number} does not fit into {enum.underlying}")
            self._require(enum.element or value.text is None, value,
                          "only an enumeration 'as text' has texts")
        if not enum.element:
            return
        self._require(enum.underlying in ("u32", "i32"), enum, "'as text' needs a 32-bit type")
        self._diagnostics.require_unique(enum.values, lambda each: each.number, "the number")
        self._diagnostics.require_unique(enum.values, lambda each: each.wire_text, "the text")
        self._require(enum.fallback in (None, *(each.name for each in enum.values)), enum,
                      f"'{enum.fallback}' is not a value of '{enum.name}'")

    def _interface(self, interface):
        self._require(len(interface.flags) == 2 and set(interface.flags) <= {0, 1}, interface,
                      "'flags' takes two values, each 0 or 1")
        if not self._require(interface.component and interface.method_count, interface,
                             "an interface needs 'component' and 'methods'"):
            return
        self._diagnostics.require_unique(interface.methods, lambda each: each.index, "the index")
        self._diagnostics.require_unique(interface.methods, lambda each: each.name, "the name")
        for method in interface.methods:
            self._method(method, interface)

    def _method(self, method, interface):
        self._identifier(method)
        self._require(1 <= method.index <= interface.method_count, method,
                      f"the index must lie between 1 and {interface.method_count}")
        self._require(1 <= method.since <= (interface.version or method.since), method,
                      "'since' must lie between 1 and the version of the interface")
        self._diagnostics.require_unique(method.arguments, lambda each: each.name, "the name")
        for argument in method.arguments:
            self._identifier(argument)
            check_type(argument.type, self._diagnostics)
            self._require(not argument.secret or argument.type.name == "text", argument,
                          "only text can be secret")
            self._require(not argument.required or argument.is_result, argument,
                          "only a result can be required")
            self._require(not argument.changed or (argument.type.name == "ptr" and isinstance(
                argument.type.arguments[0].target, Struct)), argument,
                          "only a pointer to a struct can be changed")
            self._require(not argument.changed or argument is method.arguments[0], argument,
                          "only the first argument can be changed")
        if method.door:
            self._require(not any(each.changed for each in method.arguments), method,
                          "a method that changes a view is asked for with its NewView, "
                          "not through a door")
            self._require("::" in method.door.strip(":"), method,
                          "the class of a door is named with its namespace")
        if method.key and method.key.placed:
            self._placed_answer(method)
        elif method.key:
            self._answer_key(method)

    def _answer_key(self, method):
        """An answer by key is a struct or a list of them, whose field holds a text or a GUID; the
        key asked is one of the same type, or a list of them."""
        key = method.key
        asked, answer = method.argument(key.asked), method.argument(key.answer)
        if not self._require(answer and answer.is_result, key,
                             f"'{key.answer}' is no result of '{method.name}'"):
            return
        if not self._require(asked and asked.passing != "out", key,
                             f"'{key.asked}' is no argument that '{method.name}' sends"):
            return
        item = answer.type.arguments[0] if answer.type.name in SEQUENCES else answer.type
        struct = item.target
        if not self._require(isinstance(struct, Struct) and not struct.kinds, key,
                             f"'{key.answer}' is no struct, nor a list of them"):
            return
        if not self._require(len(key.fields) <= 2, key, "an item has two keys at most"):
            return
        types = set()
        for path in key.fields:
            field = key_field(struct, path)
            named = ".".join(path)
            if not self._require(field and field.type.name in ("text", "guid"), key,
                                 f"'{struct.name}' has no field '{named}' of text or guid"):
                return
            types.add(field.type.name)
        if not self._require(len(types) == 1, key, "the keys of an item are of one type"):
            return
        kind = types.pop()
        asked_item = asked.type.arguments[0] if asked.type.name in SEQUENCES else asked.type
        self._require(asked_item.name == kind and not asked.secret, key,
                      f"'{key.asked}' is no {kind}, nor a list of them")
        self._require(key.comparison != "path" or kind == "text", key,
                      "only a text is compared as a path")

    def _placed_answer(self, method):
        """An answer by place is one list of structs, or two of one struct, that the method
        answers; its places are the items of a list that it sends, or of the answer as sent; each
        path leads to a text, a GUID or a number, the key of an item and that of its place of one
        type, and so the result and what holds the results."""
        key = method.key
        if not self._require(len(key.answers) <= 2, key, "an answer by place is in two lists at most"):
            return
        items = []
        for name in key.answers:
            answer = method.argument(name)
            if not self._require(answer and answer.is_result, key,
                                 f"'{name}' is no result of '{method.name}'"):
                return
            item = unwrapped(answer.type)
            if not self._require(answer.type.name in SEQUENCES and isinstance(item.target, Struct)
                                 and not item.target.kinds, key,
                                 f"'{name}' is no list of structs"):
                return
            items.append(item)
        if not self._require(len({each.target for each in items}) == 1, key,
                             f"'{key.answers[0]}' and '{key.answers[-1]}' are lists of two structs"):
            return
        asked = method.argument(key.asked)
        if not self._require(asked and asked.passing != "out", key,
                             f"'{key.asked}' is no argument that '{method.name}' sends"):
            return
        self._require(asked.type.name in SEQUENCES, key, f"'{key.asked}' is no list")
        answered = place_key_kind(items[0], key.fields[0])
        sent = place_key_kind(asked.type, key.asked_path)
        for kind, path, ref in ((answered, key.fields[0], items[0]),
                                (sent, key.asked_path, asked.type)):
            if not self._require(kind, key, f"'{unwrapped(ref).name}' has no field "
                                            f"'{'.'.join(path)}' of text, guid or number"):
                return
        if not self._require(answered == sent, key,
                             "the key of an item and that of its place are of one type"):
            return
        if key.result is None:
            return
        among = method.argument(key.among)
        if not self._require(among, key, f"'{key.among}' is no argument of '{method.name}'"):
            return
        result = place_key_kind(items[0], key.result)
        held = place_key_kind(among.type, key.results_in)
        for kind, path, ref in ((result, key.result, items[0]),
                                (held, key.results_in, among.type)):
            if not self._require(kind, key, f"'{unwrapped(ref).name}' has no field "
                                            f"'{'.'.join(path)}' of text, guid or number"):
                return
        self._require(result == held, key, "a result and what holds the results are of one type")

    def _identifier(self, node):
        self._require(node.name not in _CPP_KEYWORDS, node, f"'{node.name}' is a keyword of C++")

    def _require(self, condition, node, reason):
        return self._diagnostics.require(condition, node.place, reason)
