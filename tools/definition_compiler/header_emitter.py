"""Stage 6: the header of one domain. It holds declarations and one-line accessors only."""

from . import cpp_names as cpp
from .code_writer import CodeWriter
from .model import SEQUENCES, Composite, Enum, Extern, Family, Interface, Record, Struct

_SYSTEM_HEADERS = {"list": "list", "set": "set", "map": "map", "multimap": "map",
                   "optional": "optional", "checked": "optional"}


def emit_header(domain):
    out = CodeWriter(f"src/definitions/{domain.path}")
    out.line("#pragma once")
    _includes(out, domain)
    for enum in domain.all(Enum):
        _enum(out, enum)
    for composite in domain.all(Composite):
        out.namespace(composite.namespace)
        out.line(f"{'class' if isinstance(composite, Record) else 'struct'} {composite.name};")
        if isinstance(composite, Record):
            out.line(f"class {composite.name}View;")
    for composite in domain.all(Composite):
        out.namespace(composite.namespace)
        out.line("")
        out.doc(composite)
        {Struct: _struct, Family: _family, Record: _record}[type(composite)](out, composite)
        if isinstance(composite, Record):
            out.line("")
            _view(out, composite)
    for interface in domain.all(Interface):
        _interface(out, interface)
        if interface.proxy:
            _proxy(out, interface)
    return out.text()


def _includes(out, domain):
    names = {ref.name for each in domain.declarations
             for outer in each.type_refs() for ref in outer.walk()}
    system = [header for name, header in _SYSTEM_HEADERS.items() if name in names]
    if any(each.order for each in domain.all(Struct)):
        system.append("tuple")

    project = ["data/schema/schema.h"]
    project += [f"{used.path}.h" for used in domain.uses]
    project += [each.header for each in domain.all(Extern)]
    if domain.all(Record):
        project.append("data/schema/record_type.h")
        project.append("data/por/record_view.h")
    for interface in domain.all(Interface):
        project.append("requests/binding/component_info.h")
        project.append("requests/binding/request.h")
        if interface.proxy:
            project.append("requests/access/proxy.h")
        if any(each.changed for method in interface.methods for each in method.arguments):
            project.append("requests/binding/new_view.h")
    out.includes(system, project)


def _enum(out, enum):
    out.namespace(enum.namespace)
    out.doc(enum)
    with out.block(f"enum class {enum.name} : {cpp.builtin(enum.underlying)}"):
        for value in enum.values:
            out.doc(value)
            out.line(f"{value.name} = {value.number}{'u' if value.number >= 2**63 else ''},")
    if enum.element:
        out.line(f"extern const ::Schema::EnumType {enum.name}SchemaType;",
                 f"inline const ::Schema::EnumType& SchemaTypeOf({enum.name}) "
                 f"{{ return {enum.name}SchemaType; }}")


def _members(out, composite):
    for field in composite.fields:
        out.doc(field)
        out.line(f"{cpp.type_name(field.type)} {field.name}{cpp.initializer(field)};")


def _struct(out, struct):
    base = f" : {cpp.class_name(struct.parent)}" if struct.parent else ""
    with out.block(f"struct {struct.name}{base}"):
        _members(out, struct)
        out.line("static const ::Schema::StructType SchemaType;")
        self_type = f"const {cpp.class_name(struct)}&"
        out.line(f"bool operator==({self_type}) const = default;")
        if struct.order:
            own = ", ".join(struct.order)
            other = ", ".join(f"other.{name}" for name in struct.order)
            out.line(f"bool operator<({self_type} other) const "
                     f"{{ return std::tie({own}) < std::tie({other}); }}")
        if struct.kinds:
            number = f"std::uint32_t({struct.kind_field})" if struct.kind_field else struct.kinds[0]
            out.line(f"std::uint32_t GetPolyType() const override {{ return {number}; }}",
                     "const ::Schema::StructType& GetKindType() const override;")


def _family(out, family):
    with out.block(f"struct {family.name} : ::Schema::Polymorph"):
        _members(out, family)
        out.line("static const ::Schema::FamilyType SchemaType;",
                 f"bool operator==(const {cpp.class_name(family)}&) const = default;")
        if family.selector:
            out.line(f"std::uint32_t {family.selector}() const {{ return GetPolyType(); }}")


def _record(out, record):
    name = record.name
    base = cpp.class_name(record.parent) if record.parent else "::Por::BaseObject"
    with out.block(f"class {name} : public {base}"):
        out.label("public")
        out.line(f"{name}() : {name}(DefaultUnit()) {{}}",
                 f"explicit {name}(::Por::ErrorHandler& handler)"
                 f" : {name}(DefaultUnit(), &handler) {{}}",
                 f"explicit {name}(::Por::Unit unit, ::Por::ErrorHandler* handler = nullptr)"
                 f" : {name}(::Por::ObjectData(std::move(unit), handler)) {{}}",
                 f"explicit {name}(::Por::ObjectData data,"
                 " DefaultValueFunction defaults = DefaultUnit)"
                 f" : {base}(std::move(data), defaults) {{}}",
                 f"static {name} WithoutTree() {{ return {name}(::Por::ObjectData()); }}",
                 "static const ::Schema::RecordType SchemaType;",
                 "static const ::Por::Unit& DefaultUnit() { return SchemaType.DefaultUnit(); }",
                 "static constexpr std::u16string_view TypeName() "
                 f'{{ return u"{record.registered_name}"; }}')
        for index, field in enumerate(record.fields):
            out.line("")
            out.doc(field)
            out.line(*_accessors(field, f"SchemaType.Fields[{index}]"))


def _accessors(field, description):
    name, key, value_type = field.name, f"{field.name}Key()", cpp.type_name(field.type)
    parameter = cpp.input_type(field.type)
    match field.storage:
        case "plain":
            get = f"BaseObject::GetField<{value_type}>({key})"
            put = f"BaseObject::SetField({key}, value)"
        case "number":
            number = cpp.builtin(field.type.target.underlying)
            get = f"{value_type}(BaseObject::GetField<{number}>({key}))"
            put = f"BaseObject::SetField({key}, {number}(value))"
        case "nested":
            get = f"{value_type}(BaseObject::GetRecordField({key}, {value_type}::DefaultUnit))"
            put = f"BaseObject::SetRecordField({key}, value)"
        case "unit":
            value_type = parameter = "::Por::Unit"
            get = f"BaseObject::ReadField<::Por::Unit>({key}, std::identity())"
            put = f"BaseObject::StoreField({key}, std::move(value))"
        case "serialized":
            get = f"{description}.Load<{value_type}>(*this)"
            put = f"{description}.Store(*this, &value)"
    yield f"{value_type} Get{name}() const {{ return {get}; }}"
    yield f"void Set{name}({parameter} value) {{ {put}; }}"
    if field.storage == "unit":
        yield (f"void Set{name}(const ::Por::SharedUnit& value) "
               f"{{ Set{name}(value ? *value : ::Por::Unit(::Por::Composite())); }}")
    yield f"bool Has{name}() const {{ return BaseObject::HasValue({key}); }}"
    yield f'static constexpr ::Por::Name {key} {{ return "{field.wire_name}"; }}'


# What a view gives for each plain type: by value, as a text, or by reference.
_VIEWED_TEXT = {"text"}
_VIEWED_BY_REFERENCE = {"bytes": "::Por::Blob", "error": "::Common::Error"}


def _view(out, record):
    name = f"{record.name}View"
    base = f"{cpp.class_name(record.parent)}View" if record.parent else "::Por::RecordView"
    out.line(f"/// Reads a {record.name} in place; see record_view.h.")
    with out.block(f"class {name} : public {base}"):
        out.label("public")
        out.line(f"using {base}::{base.split('::')[-1]};")
        for field in record.fields:
            getter = _view_getter(record, field)
            if getter:
                out.doc(field)
                out.line(getter)


def _view_getter(record, field):
    """The getter of a field in the record's view. Fields that are stored serialized have none.
    Each getter keeps where its field stood in the record read last (see record_view.h)."""
    key = f"{cpp.class_name(record)}::{field.name}Key()"
    at = f"{key}, slot"
    other = ("::Por::OtherKind::Fails" if "strict" in field.modifiers else
             "::Por::OtherKind::Traced" if "traced" in field.modifiers else
             "::Por::OtherKind::Absent")
    if "raw" in field.modifiers:
        other += ", ::Por::Unset::Read"
    ref = field.type
    match field.storage:
        case "plain" if ref.name == "array":
            result, body = ("std::span<const ::Por::Unit>",
                            f"return ::Por::RecordView::Elements({at});")
        case "plain" if ref.name in _VIEWED_TEXT:
            result, body = ("std::optional<std::u16string_view>",
                            f"return ::Por::RecordView::Text({at}, {other});")
        case "plain" if ref.name in _VIEWED_BY_REFERENCE:
            kind = _VIEWED_BY_REFERENCE[ref.name]
            result, body = (f"const {kind}*",
                            f"return ::Por::RecordView::Reference<{kind}>({at}, {other});")
        case "plain":
            value = cpp.type_name(ref)
            result, body = (f"std::optional<{value}>",
                            f"return ::Por::RecordView::Value<{value}>({at}, {other});")
        case "number":
            value, number = cpp.type_name(ref), cpp.builtin(ref.target.underlying)
            result, body = (f"std::optional<{value}>",
                            f"const auto number = ::Por::RecordView::Value<{number}>({at}, {other}); "
                            f"return number ? std::optional({value}(*number)) : std::nullopt;")
        case "nested":
            view = f"{cpp.class_name(ref.target)}View"
            result, body = view, f"return {view}(::Por::RecordView::Property({at}));"
        case "unit":
            unset = ", ::Por::Unset::Read" if "raw" in field.modifiers else ""
            result, body = ("const ::Por::Unit*",
                            f"return ::Por::RecordView::Field({at}{unset});")
        case "serialized" if ref.name in SEQUENCES and isinstance(ref.arguments[0].target, Record):
            view = f"::Por::ElementViews<{cpp.class_name(ref.arguments[0].target)}View>"
            result, body = view, f"return {view}(::Por::RecordView::Elements({at}));"
        case _:
            return None
    return (f"{result} {field.name}() const {{ static constinit ::Por::FieldSlot slot; "
            f"{body} }}")


def _interface(out, interface):
    for door in sorted({method.door.lstrip(":") for method in interface.methods if method.door}):
        scope, name = door.rsplit("::", 1)
        out.namespace(scope)
        out.line(f"class {name};")
    out.namespace(None)
    out.doc(interface)
    out.namespace(interface.qualified_name)
    out.line("const ::Core::ComponentInfo& GetComponentInfo();")
    for method in interface.methods:
        out.line("")
        out.doc(method)
        out.line(f"::Binding::RequestPtr Make{method.name}Request("
                 f"{cpp.builder_parameter_list(method)});",
                 f"extern const {cpp.method_type(method)} {method.name};")


def _proxy(out, interface):
    out.namespace(interface.namespace)
    with out.block(f"class {interface.name}_Proxy : public ::Binding::Proxy"):
        out.label("public")
        out.line("using Proxy::Proxy;")
        for method in interface.methods:
            out.line(f"::Common::Error {method.name}({cpp.builder_parameter_list(method)}) const;")
