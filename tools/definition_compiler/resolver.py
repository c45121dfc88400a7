"""Stage 3: links each name to its declaration, and each domain to those that it uses."""

from .model import BUILTINS, Interface


def resolve(domains, diagnostics):
    """Links what can be linked, and returns the references to names that nobody declares."""
    declarations = [each for domain in domains for each in domain.declarations]
    diagnostics.require_unique(declarations, lambda each: each.qualified_name, "the name")
    _check_namespaces(declarations, diagnostics)
    types = {each.qualified_name: each for each in declarations if not isinstance(each, Interface)}

    unknown = []
    for declared in declarations:
        for ref in (ref for outer in declared.type_refs() for ref in outer.walk()):
            if ref.name in BUILTINS:
                continue
            ref.target = _look_up(ref.name, declared.namespace, types)
            if ref.target is None:
                unknown.append(ref)
            elif ref.target.domain is not declared.domain:
                declared.domain.uses.setdefault(ref.target.domain, ref)
    return unknown


def _enclosing(namespace):
    """The namespace and those around it, the innermost first."""
    parts = namespace.split("::")
    return ["::".join(parts[:count]) for count in range(len(parts), 0, -1)]


def _look_up(name, namespace, types):
    if name.startswith("::"):
        return types.get(name.removeprefix("::"))
    candidates = [f"{scope}::{name}" for scope in _enclosing(namespace)] + [name]
    return next((types[each] for each in candidates if each in types), None)


def _check_namespaces(declarations, diagnostics):
    namespaces = {scope for each in declarations for scope in _enclosing(each.namespace)}
    for each in declarations:
        diagnostics.require(isinstance(each, Interface) or each.qualified_name not in namespaces,
                            each.place, f"'{each.qualified_name}' is also a namespace")
