"""Stage 6: the header of one domain. It holds declarations and one-line accessors only."""

from . import cpp_names as cpp
from .code_writer import CodeWriter
from .model import Composite, Enum, Extern, Family, Interface, Record, Struct

_SYSTEM_HEADERS = {"list": "list", "set": "set", "map": "map", "multimap": "map",
                   "optional": "optional", "checked": "optional"}
_RUNTIME_HEADERS = {Record: "enterprise/common/schema/record.h",
                    Family: "enterprise/common/schema/polymorph.h",
                    Interface: "enterprise/common/ipc/binding/interface.h"}


def emit_header(domain):
    out = CodeWriter(f"src/{domain.path}")
    out.line("#pragma once")
    _includes(out, domain)
    for enum in domain.all(Enum):
        _enum(out, enum)
    for composite in domain.all(Composite):
        out.namespace(composite.namespace)
        out.line(f"{'class' if isinstance(composite, Record) else 'struct'} {composite.name};")
    for composite in domain.all(Composite):
        out.namespace(composite.namespace)
        out.line("")
        out.doc(composite)
        {Struct: _struct, Family: _family, Record: _record}[type(composite)](out, composite)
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
    out.includes(system, ["enterprise/common/schema/schema.h",
                          *(header for kind, header in _RUNTIME_HEADERS.items() if domain.all(kind)),
                          *(f"{used.path}.h" for used in domain.uses),
                          *(each.header for each in domain.all(Extern))])


def _enum(out, enum):
    out.namespace(enum.namespace)
    out.doc(enum)
    with out.block(f"enum class {enum.name} : {cpp.builtin(enum.underlying)}"):
        for value in enum.values:
            out.doc(value)
            out.line(f"{value.name} = {value.number}{'u' if value.number >= 2**63 else ''},")
    if enum.element:
        out.line(f"extern const ::Schema::EnumType {enum.name}SchemaType;",
                 f"inline const auto& SchemaTypeOf({enum.name}) {{ return {enum.name}SchemaType; }}")


def _members(out, composite):
    for field in composite.fields:
        out.doc(field)
        value = f" = {cpp.expression(field.default, field.type)}" if field.default else "{}"
        out.line(f"{cpp.type_name(field.type)} {field.name}{value};")


def _struct(out, struct):
    base = f" : {cpp.class_name(struct.parent)}" if struct.parent else ""
    with out.block(f"struct {struct.name}{base}"):
        _members(out, struct)
        out.line("static const ::Schema::StructType SchemaType;")
        self_type = f"const {cpp.class_name(struct)}&"
        out.line(f"bool operator==({self_type}) const = default;")
        if struct.order:
            own, other = (", ".join(prefix + name for name in struct.order) for prefix in ("", "other."))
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
    base = cpp.class_name(record.parent) if record.parent else "::Schema::Record"
    with out.block(f"class {name} : public {base}"):
        out.label("public")
        out.line(f"{name}() : {base}(SchemaType) {{}}",
                 f"explicit {name}(::Schema::UnitFactory& factory, ::Por::ErrorHandler* handler = nullptr)"
                 f" : {base}(SchemaType, factory, handler) {{}}",
                 f"explicit {name}(const ::Por::ObjectData& data) : {base}(SchemaType, data) {{}}",
                 "static const ::Schema::RecordType SchemaType;",
                 "static constexpr std::u16string_view TypeName() "
                 f'{{ return u"{record.registered_name}"; }}')
        for index, field in enumerate(record.fields):
            _accessors(out, field, f"SchemaType.Fields[{index}]")
        out.line("")
        out.label("protected")
        out.line("template <class... Source>",
                 f"explicit {name}(const ::Schema::RecordType& type, Source&&... source)"
                 f" : {base}(type, source...) {{}}")


def _accessors(out, field, description):
    name, value_type = field.name, cpp.type_name(field.type)
    getter = "ReadNested" if isinstance(field.type.target, Record) else "Read"
    out.line("")
    out.doc(field)
    out.line(f"{value_type} Get{name}() const {{ return {getter}<{value_type}>({description}); }}",
             f"void Set{name}({cpp.input_type(field.type)} value) {{ Write({description}, &value); }}",
             f"bool Has{name}() const {{ return IsSet({description}); }}",
             f"static const ::Por::Name& {name}Key() {{ return {description}.Key; }}")


def _interface(out, interface):
    out.namespace(None)
    out.doc(interface)
    out.namespace(interface.qualified_name)
    out.line("const ::Core::ComponentInfo& GetComponentInfo();")
    for method in interface.methods:
        out.line("")
        out.doc(method)
        out.line(f"::Binding::RequestPtr Make{method.name}Request({cpp.parameter_list(method)});",
                 f"extern const {cpp.method_type(method)} {method.name};")


def _proxy(out, interface):
    out.namespace(interface.namespace)
    with out.block(f"class {interface.name}_Proxy : public ::Binding::Proxy"):
        out.label("public")
        out.line("using Proxy::Proxy;")
        for method in interface.methods:
            out.line(f"::Common::Error {method.name}({cpp.parameter_list(method)}) const;")
