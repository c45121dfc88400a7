"""Stage 6: the source of one domain. It holds constant tables; the runtime does the work."""

from . import cpp_names as cpp
from .code_writer import CodeWriter
from .model import MAPS, SEQUENCES, Enum, Family, Interface, Record, Struct
from .checker import key_field, path_steps
from .table_pool import TablePool

_PASSING = {"plain": "In", "in": "In", "inout": "InOut", "out": "Out", "echoed": "Echoed"}


def emit_source(domain):
    pool, definitions = TablePool(), []
    emitters = {Enum: _enum, Struct: _struct, Family: _family, Record: _record,
                Interface: _interface}
    for kind, emit in emitters.items():
        definitions += [line for each in domain.all(kind) for line in emit(each, pool)]
    definitions += _record_list(domain, pool)

    out = CodeWriter(f"src/definitions/{domain.path}")
    headers = [f"{domain.path}.h", "data/schema/tables.h"]
    if domain.all(Interface):
        headers.append("requests/binding/request_impl.h")
    out.includes(project=headers)
    out.line("", "// offsetof is exact for every class without virtual bases.",
             '#pragma GCC diagnostic ignored "-Winvalid-offsetof"')
    out.namespace("")
    out.line(*pool.lines, *pool.link_lines())
    out.namespace(None)
    out.line("", *definitions)
    return out.text()


def _enum(enum, pool):
    if not enum.element:
        return
    rows = [([each.wire_text], lambda text, number=each.number: f"{{std::uint32_t({number}), {text}}}")
            for each in enum.values]
    values = pool.table_with_text("Schema::Enumerator", rows)
    # Without a fallback of its own, a name that the table lacks is kept as it came.
    fallback = next((f", std::uint32_t({each.number})"
                     for each in enum.values if each.name == enum.fallback), "")
    yield (f"constinit const Schema::EnumType {enum.qualified_name}SchemaType"
           f'{{"{enum.element}", {values}{fallback}}};')


def _fields(holder, fields, pool):
    def row(field):
        described = pool.type_of(field.type)
        if "obscured" in field.modifiers:
            described = f"Schema::Obscured<{cpp.type_name(field.type)}>"
        offset = f"offsetof({cpp.class_name(holder)}, {field.name})"
        rest = (f"{pool.type_number(described)}, {pool.traits_number(field.traits)}, "
                f"{offset}")
        return [field.wire_name], lambda name: f"{{{name}, {rest}}}"

    return pool.linked(pool.table_with_text("Schema::FieldRow", [row(each) for each in fields]))


def _struct(struct, pool):
    # A family's fields travel beside the kind number, not with the kind's own.
    fields = _fields(struct, struct.fields if struct.kinds else struct.all_fields(), pool)
    yield (f"constinit const Schema::StructType {struct.qualified_name}::SchemaType"
           f"{{{struct.version}, {pool.traits(struct.traits)}, {fields}}};")
    if struct.kinds:
        yield (f"const Schema::StructType& {struct.qualified_name}::GetKindType() const "
               "{ return SchemaType; }")


def _family(family, pool):
    name = cpp.class_name(family)
    kinds = [f"{{{number}, {cpp.class_name(each)}::SchemaType, "
             f"Schema::Create<{cpp.class_name(each)}>}}"
             for each in family.members() for number in each.kinds]
    yield (f"constinit const Schema::FamilyType {family.qualified_name}::SchemaType"
           f'{{Schema::Of<{name}>, "{family.name}", {_fields(family, family.fields, pool)}, '
           f'{pool.array("Schema::FamilyKind", kinds)}, '
           f"Schema::UnknownKind::{family.unknown.capitalize()}}};")


def _record(record, pool):
    rows = [_record_field(each, pool) for each in record.fields]
    fields = pool.linked(pool.table_with_text("Schema::RecordFieldRow", rows))
    base = f"&{cpp.class_name(record.parent)}::SchemaType" if record.parent else "nullptr"
    yield (f"constinit const Schema::RecordType {record.qualified_name}::SchemaType"
           f"{{TypeName(), {base}, {pool.traits(record.extra_traits)}, {fields}}};")


def _record_field(field, pool):
    stored_as = pool.type_number(pool.type_of(field.type)) if field.storage == "serialized" else 0
    preset = "true" if "preset" in field.modifiers else "false"
    function, plain = _placeholder(field)
    rest = (f"{stored_as}, {pool.placeholder_number(function)}, "
            f"{pool.traits_number(field.traits)}, {plain}, {preset}")
    return [field.wire_name], lambda key: f"{{{key}, {rest}}}"


def _placeholder(field):
    """The function that makes the field's placeholder, or None, and the kind Plain."""
    ref, held = field.type, cpp.type_name(field.type)
    if field.storage == "number":
        held = cpp.builtin(ref.target.underlying)
    if field.default:
        is_stored = field.storage == "serialized"
        unit = "Schema::ToUnit(*field.StoredAs, &value)" if is_stored else "value"
        return ("[]([[maybe_unused]] const Schema::RecordField& field) -> Por::Unit { const auto "
                f"value = {held}({cpp.expression(field.default, ref)}); return {unit}; }}",
                "Por::ValueKind::Nil")
    if field.storage == "unit":
        return _plain("Por::NilValue")
    if ref.name in SEQUENCES | MAPS and "stored" not in field.modifiers:
        return _plain("Por::Array")
    maker = {"nested": "Nested", "serialized": "Stored"}.get(field.storage)
    if not maker:
        return _plain(held)
    return f"Schema::Placeholder::{maker}<{held}>", "Por::ValueKind::Nil"


def _plain(held):
    """A placeholder that is the zero, false or nothing of its kind."""
    return None, f"Schema::PlainOf<{held}>"



def _record_list(domain, pool):
    rows = [f"&{cpp.class_name(each)}::SchemaType" for each in domain.all(Record)]
    if rows:
        yield "namespace Schema::RecordsOf {"
        yield (f"extern constinit const RecordList {domain.target}"
               f'{{{pool.array("const Schema::RecordType*", rows)}}};')
        yield "}"


def _interface(interface, pool):
    scope = interface.qualified_name
    numbers = [interface.component, interface.version, interface.method_count, *interface.flags]
    component = pool.constant("Core::ComponentInfo", ", ".join(map(str, numbers)))
    yield f"const Core::ComponentInfo& {scope}::GetComponentInfo() {{ return {component}; }}"
    for method in interface.methods:
        yield _method(interface, method, pool)
        yield from _callers(interface, method)


def _method(interface, method, pool):
    rows = [_parameter(each, pool) for each in method.arguments]
    table = pool.method_table(
        [interface.name, method.name],
        lambda interface_name, method_name: (
            f"{{{interface.component}, {method.index}, {interface_name}, {method_name}, "
            f"{interface.version}, {method.since}}}"),
        rows, lambda descriptor, at: f"{descriptor}, {_answer_key(method)}, {at}, {len(rows)}")
    # The kind of the constant derives from Binding::Method, whose row is the table's.
    return (f"constinit const {cpp.method_type(method)} {interface.qualified_name}::{method.name}"
            f"{{{{{{{table}.Method, {pool.links()}}}}}}};")


def _answer_key(method):
    """The row of a method that fetches by a key: the arguments by their places, and each key
    field by its place in the struct's table, and in that of the struct it holds."""
    key = method.key
    if not key:
        return "{}, {}"
    if key.placed:
        return "{}, " + _placed_answer(method)
    names = [each.name for each in method.arguments]
    answer = method.argument(key.answer)
    item = answer.type.arguments[0] if answer.type.name in SEQUENCES else answer.type
    fields = []
    for path in key.fields:
        outer = item.target.find_field(path[0])
        index = item.target.all_fields().index(outer)
        inner = -1
        if path[1:]:
            inner = outer.type.target.all_fields().index(key_field(item.target, path))
        fields.append(f"{{{index}, {inner}}}")
    comparison = {"exact": "Exact", "path": "Path"}[key.comparison]
    return (f"{{{names.index(key.asked)}, {names.index(key.answer)}, {{{', '.join(fields)}}}, "
            f"{len(fields)}, "
            f"Binding::KeyComparison::{comparison}}}, {{}}")


def _placed_answer(method):
    """The row of a method that answers by place: the arguments by their places, and each path by
    the places of its fields in their structs' tables."""
    key = method.key
    names = [each.name for each in method.arguments]

    def path(start, fields):
        places = [str(struct.all_fields().index(field))
                  for struct, field in path_steps(method.argument(start).type, fields)]
        return f"{{{{{', '.join(places)}}}, {len(places)}}}"

    answers = [names.index(each) for each in key.answers] + [-1] * (2 - len(key.answers))
    row = [f"{{{answers[0]}, {answers[1]}}}", str(names.index(key.asked)),
           path(key.answer, key.fields[0]), path(key.asked, key.asked_path)]
    if key.result is not None:
        row += [path(key.answer, key.result), str(names.index(key.among)),
                path(key.among, key.results_in)]
    return f"Binding::PlacedAnswer{{{', '.join(row)}}}"


def _parameter(argument, pool):
    secret = "Schema::Obscured<std::u16string>"
    described = secret if argument.secret else pool.type_of(argument.type)
    rest = (f"{pool.type_number(described)}, Binding::Passing::{_PASSING[argument.passing]}, "
            f"{str(argument.required).lower()}")
    return [argument.name], lambda name: f"{{{name}, {rest}}}"


def _callers(interface, method):
    """The request builder, and the proxy's method."""
    scope, parameters = interface.qualified_name, cpp.builder_parameter_list(method)
    names = [each.name for each in method.arguments]
    builder = f"{scope}::Make{method.name}Request"
    if method.door:
        names = ["key", *names]
    operands = ", ".join([f"::{scope}::{method.name}", *names])
    yield (f"Binding::RequestPtr {builder}({parameters}) "
           f"{{ return ::Binding::Detail::Requests::Make({operands}); }}")
    if interface.proxy:
        yield (f"Common::Error {scope}_Proxy::{method.name}({parameters}) const "
               f"{{ return Proxy::Run([&] {{ return ::{builder}({', '.join(names)}); }}); }}")
