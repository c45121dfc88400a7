"""Stage 6: what spans all domains: their list for CMake, the registry, and the tests' type list."""

from . import cpp_names as cpp
from .code_writer import CodeWriter
from .model import Composite, Family, Interface, Record

_ORIGIN = "all definitions"


def emit_cmake(domains):
    """One `halvane_domain` call for each domain, after those that it uses."""
    lines, inputs = [], {}
    for domain in domains:
        inputs[domain] = {domain.path}.union(*(inputs[used] for used in domain.uses))
        uses = [used.target for used in domain.uses] + domain.components
        for interface in domain.all(Interface):
            uses += ["binding", "access_point"] if interface.proxy else ["binding"]
        lines.append(f"halvane_domain({domain.path} READS {' '.join(sorted(inputs[domain]))}"
                     f" USES {' '.join(sorted({'schema', *uses}))})\n")
    return "".join(lines)


def emit_registry(domains):
    """Names every component and record, which also makes the linker keep them."""
    interfaces = sorted((each for domain in domains for each in domain.all(Interface)),
                        key=lambda each: each.component)
    with_records = [domain for domain in domains if domain.all(Record)]

    out = CodeWriter(_ORIGIN)
    out.includes(project=["definitions/type_registry/registry.h"])
    for interface in interfaces:
        out.namespace(interface.qualified_name)
        out.line("const ::Core::ComponentInfo& GetComponentInfo();")
    out.namespace("Schema::RecordsOf")
    out.line(*(f"extern const RecordList {domain.target};" for domain in with_records))

    out.namespace("Definitions")
    with out.block("std::vector<const Core::ComponentInfo*> Components()", "}"):
        with out.block("return"):
            out.line(*(f"&{cpp.class_name(each)}::GetComponentInfo()," for each in interfaces))
    with out.block("std::vector<Schema::RecordList> Records()", "}"):
        with out.block("return"):
            out.line(*(f"Schema::RecordsOf::{domain.target}," for domain in with_records))
    return out.text()


def emit_type_list(domains):
    """Lets a test make a value of every struct, family and record."""
    out = CodeWriter(_ORIGIN)
    out.includes(project=["tests/definitions/type_registry/type_list.h",
                          *(f"{domain.path}.h" for domain in domains)])
    out.namespace("Testing")
    with out.block("std::vector<DeclaredType> DeclaredTypes()", "}"):
        with out.block("static constexpr DeclaredType Types[]"):
            for each in (each for domain in domains for each in domain.all(Composite)):
                name = cpp.class_name(each)
                held = f"std::shared_ptr<{name}>" if isinstance(each, Family) else name
                out.line(f'{{"{each.qualified_name}", {name}::SchemaType, WithNew<{held}>}},')
        out.line("return {std::begin(Types), std::end(Types)};")
    with out.block("std::vector<KeyedMethod> KeyedMethods()", "}"):
        with out.block("return"):
            for interface in (each for domain in domains for each in domain.all(Interface)):
                out.line(*(f"KeyedMethodOf({cpp.class_name(interface)}::{method.name}),"
                           for method in interface.methods if method.key and not method.key.placed))
    with out.block("std::vector<KeyedMethod> PlacedMethods()", "}"):
        with out.block("return"):
            for interface in (each for domain in domains for each in domain.all(Interface)):
                out.line(*(f"KeyedMethodOf({cpp.class_name(interface)}::{method.name}),"
                           for method in interface.methods if method.key and method.key.placed))
    return out.text()
