"""How types and default values are spelt in C++."""

from .model import INTEGER_RANGES, OPTIONALS, Enum, Record, Struct

_BUILTINS = {
    **{name: f"std::{'uint' if name[0] == 'u' else 'int'}{name[1:]}_t" for name in INTEGER_RANGES},
    **{name: f"std::{name}" for name in ("vector", "list", "set", "map", "multimap", "pair")},
    "bool": "bool",
    "double": "double",
    "text": "std::u16string",
    "string": "std::string",
    "guid": "::Common::Guid",
    "bytes": "::Schema::Bytes",
    "error": "::Common::Error",
    "unit": "::Por::SharedUnit",
    "array": "::Por::Array",
    "optional": "std::optional",
    "checked": "std::optional",
    "ptr": "std::shared_ptr",
}


def builtin(name):
    return _BUILTINS[name]


def class_name(declared):
    return f"::{declared.qualified_name}"


def type_name(ref):
    if ref.target:
        return class_name(ref.target)
    if not ref.arguments:
        return builtin(ref.name)
    return f"{builtin(ref.name)}<{', '.join(map(type_name, ref.arguments))}>"


def input_type(ref):
    """The type of a parameter that is only read: small values are passed as they are."""
    is_small = ref.name in (*INTEGER_RANGES, "bool", "double") or isinstance(ref.target, Enum)
    return type_name(ref) if is_small else f"const {type_name(ref)}&"


def argument_type(argument):
    return f"{type_name(argument.type)}&" if argument.is_result else input_type(argument.type)


def parameter_list(method):
    return ", ".join(f"{argument_type(each)} {each.name}" for each in method.arguments)


def builder_type(argument):
    """The type of a parameter of the request builder and the proxy: a changed view is taken as
    the Binding::NewView that alone holds the answer."""
    if argument.changed:
        return f"::Binding::NewView<{type_name(argument.type.arguments[0])}>&"
    return argument_type(argument)


def door(method):
    """The class that alone may ask for a method declared `through` it; None for another."""
    return f"::{method.door.lstrip(':')}" if method.door else None


def builder_parameter_list(method):
    """A method behind a door takes the door's key first."""
    key = [f"::Binding::DoorKey<{door(method)}> key"] if method.door else []
    return ", ".join(key + [f"{builder_type(each)} {each.name}" for each in method.arguments])


def method_type(method):
    """The constant's kind says who may ask for the method (requests/binding/method.h)."""
    arguments = list(map(argument_type, method.arguments))
    if method.door:
        return f"::Binding::DoorMethod<{', '.join([door(method), *arguments])}>"
    if any(each.changed for each in method.arguments):
        return f"::Binding::ChangedMethod<{', '.join(arguments)}>"
    return f"::Binding::OpenMethod<{', '.join(arguments)}>"


def initializer(field):
    """What follows the name of a struct's member."""
    if field.default:
        return f" = {expression(field.default, field.type)}"
    if isinstance(field.type.target, Record):
        return f" = {type_name(field.type)}::WithoutTree()"
    return "{}"


def expression(value, ref):
    """An expression of type `ref` that gives the checked default `value`."""
    name = type_name(ref)
    if ref.name in OPTIONALS:
        return f"{name}({expression(value, ref.arguments[0])})"
    if ref.name == "ptr":
        inner = ref.arguments[0]
        return f"std::make_shared<{type_name(inner)}>({expression(value, inner)})"
    match value.kind:
        case "integer":
            suffix = "u" if value.content >= 2**63 else ""
            return f"{name}({value.content}{suffix})"
        case "text" if ref.name == "guid":
            return f'::Common::MakeGuid("{value.content}")'
        case "text":
            return f'{name}({"u" if ref.name == "text" else ""}"{value.content}")'
        case "name" if ref.target:
            return f"{name}::{value.content}"
        case "items":
            items = ", ".join(expression(each, ref.arguments[0]) for each in value.content)
            return f"{name}{{{items}}}"
        case "members" if value.content:
            steps = " ".join(_assignments("value", value, ref.target))
            return f"[] {{ {name} value; {steps} return value; }}()"
        case "members":
            return f"{name}()"
    return value.content


def _assignments(path, value, struct):
    """Sets the named fields one by one, so that the others keep their holder's defaults."""
    for member in value.content:
        ref = struct.find_field(member.name).type
        if isinstance(ref.target, Struct):
            yield from _assignments(f"{path}.{member.name}", member.value, ref.target)
        else:
            yield f"{path}.{member.name} = {expression(member.value, ref)};"
