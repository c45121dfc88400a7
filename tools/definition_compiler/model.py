"""What definitions say. The parser builds these nodes and the resolver links them."""

from dataclasses import dataclass, field

from .diagnostics import Place

INTEGER_RANGES = {
    **{f"u{bits}": range(2**bits) for bits in (8, 16, 32, 64)},
    **{f"i{bits}": range(-(2 ** (bits - 1)), 2 ** (bits - 1)) for bits in (8, 16, 32, 64)},
}
SCALARS = {*INTEGER_RANGES, "bool", "double", "text", "string", "guid", "bytes", "error"}
SEQUENCES = {"vector", "list", "set"}
MAPS = {"map", "multimap"}
OPTIONALS = {"optional", "checked"}

# Every built-in type, with the number of types that it takes.
BUILTINS = {
    **dict.fromkeys(SCALARS | {"unit", "array"}, 0),
    **dict.fromkeys(SEQUENCES | OPTIONALS | {"ptr"}, 1),
    **dict.fromkeys(MAPS | {"pair"}, 2),
}

node = dataclass(eq=False, kw_only=True)


@node
class TypeRef:
    place: Place
    name: str
    arguments: list
    bare: bool = False
    version: int | None = None
    target: "Declaration | None" = None  # None for a built-in type, or one that nobody declares

    def walk(self):
        yield self
        for argument in self.arguments:
            yield from argument.walk()

    def is_unknown(self):
        return self.target is None and self.name not in BUILTINS

    def __str__(self):
        if not self.arguments:
            return self.name
        return f"{self.name}<{', '.join(map(str, self.arguments))}>"


@node
class Value:
    """A default. The content of `members` is a list of Member, that of `items` one of Value."""

    place: Place
    kind: str  # integer, real, text, name, members or items
    content: object


@node
class Member:
    place: Place
    name: str
    value: Value


@dataclass(frozen=True)
class Trait:
    name: str
    text: str | None = None  # None makes it a flag


@node
class Field:
    place: Place
    doc: tuple
    modifiers: set
    type: TypeRef
    name: str
    wire_name: str
    default: Value | None
    traits: list

    @property
    def storage(self):
        """How a record keeps this field in its tree: as a plain value, as an enumeration's number,
        as a nested record, as any unit, or serialized."""
        target = self.type.target
        if self.type.name in SCALARS - {"string"} | {"array"}:
            return "plain"
        if isinstance(target, Enum) and not target.element:
            return "number"
        if isinstance(target, Record):
            return "nested"
        return "unit" if self.type.name == "unit" else "serialized"


@node
class Declaration:
    place: Place
    doc: tuple
    namespace: str
    name: str
    version: int | None
    domain: "Domain | None" = None

    @property
    def qualified_name(self):
        return f"{self.namespace}::{self.name}"

    def type_refs(self):
        """The outermost types that this declaration names."""
        return []


@node
class Tagged(Declaration):
    """A declaration with type traits."""

    is_name: str | None = None  # the text of its Is trait; empty for none
    extra_traits: list = field(default_factory=list)

    @property
    def registered_name(self):
        return self.qualified_name if self.is_name is None else self.is_name

    @property
    def traits(self):
        own = [Trait("Is", self.registered_name)] if self.registered_name else []
        return own + self.extra_traits


@node
class Extern(Tagged):
    header: str | None = None


@node
class Composite(Tagged):
    base: TypeRef | None = None
    fields: list = field(default_factory=list)

    def type_refs(self):
        return ([self.base] if self.base else []) + [each.type for each in self.fields]

    @property
    def parent(self):
        return self.base.target if self.base else None

    def ancestry(self):
        """This type and its bases, the root first. It ends even if the bases form a ring."""
        chain, current = [], self
        while isinstance(current, Composite) and current not in chain:
            chain.insert(0, current)
            current = current.parent
        return chain

    def all_fields(self):
        return [each for owner in self.ancestry() for each in owner.fields]

    def find_field(self, name):
        return next((each for each in self.all_fields() if each.name == name), None)


@node
class Struct(Composite):
    kinds: list = field(default_factory=list)
    kind_field: str | None = None
    order: list = field(default_factory=list)


@node
class Family(Composite):
    selector: str | None = None
    unknown: str = "assert"

    def members(self):
        return [each for each in self.domain.all(Struct) if each.parent is self]


@node
class Record(Composite):
    pass


@node
class Enumerator:
    place: Place
    doc: tuple
    name: str
    number: int
    text: str | None

    @property
    def wire_text(self):
        return self.name if self.text is None else self.text


@node
class Enum(Declaration):
    underlying: str = "u32"
    element: str | None = None  # the element of its text; None if it travels as a number
    fallback: str | None = None
    values: list = field(default_factory=list)


@node
class Argument:
    place: Place
    passing: str  # plain, in, inout, out or echoed
    secret: bool
    required: bool
    type: TypeRef
    name: str
    # The new state of a view that the method changes: its request takes a Binding::NewView.
    changed: bool = False

    @property
    def is_result(self):
        return self.passing in ("inout", "out")


@node
class AnswerKey:
    """`answers <result> by <Field> [or <Field>.<Inner>] for <argument> [as path]`: the method
    fetches items by a key. Or `answers <list> [and <list>] by place <path> [for <list>.<path>]
    [placing <path> in <argument>.<path>]`: the items answer those of a list sent, by place."""

    place: Place
    answer: str  # the result that holds the item, or a list of them
    fields: list  # the item's fields that hold its keys, each a list of names: a field, its field
    asked: str  # the argument that holds the key asked, or a list of them
    comparison: str = "exact"  # or "path"
    placed: bool = False
    answers: list = field(default_factory=list)  # by place: the lists answered, one or two
    asked_path: list = field(default_factory=list)  # by place: where an item sent holds its key
    result: list | None = None  # by place: where an item holds its result
    among: str | None = None  # ... which is one of what this argument holds
    results_in: list | None = None  # ... at this path


@node
class Method:
    place: Place
    doc: tuple
    index: int
    name: str
    arguments: list
    since: int
    key: AnswerKey | None = None
    # `through <Class>`: the class that alone may ask for the method, by a Binding::DoorKey.
    door: str | None = None

    def argument(self, name):
        return next((each for each in self.arguments if each.name == name), None)


@node
class Interface(Declaration):
    component: int | None = None
    method_count: int | None = None
    flags: list = field(default_factory=lambda: [0, 0])
    proxy: bool = False
    methods: list = field(default_factory=list)

    def type_refs(self):
        return [argument.type for method in self.methods for argument in method.arguments]


@node
class Domain:
    path: str  # below the source folder, as in "types/rhev"
    declarations: list = field(default_factory=list)
    components: list = field(default_factory=list)  # named by `uses`
    uses: dict = field(default_factory=dict)  # each domain that it names, and a TypeRef that does

    @property
    def target(self):
        return self.path.replace("/", "_")

    def all(self, kind):
        return [each for each in self.declarations if isinstance(each, kind)]
