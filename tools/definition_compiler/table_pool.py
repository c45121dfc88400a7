"""The unnamed constants of one generated source: each is written once, before its first use.

Those that hold no address are constants. The unnamed descriptions of types and the tables by
which rows name types, traits and placeholders hold addresses, which the loader would fix up at
every start: they are members of one structure instead, which the source builds the first time
that one of its rows is seen (see data/schema/linked_rows.h)."""

import re

from . import cpp_names as cpp
from .model import MAPS, OPTIONALS, SEQUENCES, Enum, Extern, Family, Record

_OPTIONAL_FORMS = {"optional": "Nullable", "checked": "Checked"}


def _trait_row(key, kind, value):
    return f"{{{key}, {kind}, {value}}}"


class TablePool:
    def __init__(self):
        self.lines = []
        self._names = {}
        # The members of the structure that is built on first use.
        self._made = []
        # What rows name by number; number 0 of each is none.
        self._links = {"types": ["nullptr"], "traits": ["{}"], "placeholders": ["nullptr"]}
        self._has_links = False

    def _link(self, kind, expression):
        known = self._links[kind]
        if expression not in known:
            known.append(expression)
        return known.index(expression)

    def type_number(self, described):
        """The number of a `Schema::Type`, by its name, in the source's links."""
        return self._link("types", f"&{described}")

    def traits_number(self, traits):
        return self._link("traits", self.traits(traits))

    def placeholder_number(self, function):
        return self._link("placeholders", function or "nullptr")

    def linked(self, rows):
        """An expression that converts to the LinkedRows of a table of rows."""
        if rows == "{}":
            return rows
        self._has_links = True
        return f"{{{rows}, Links}}"

    def links(self):
        """The name of the source's links, which a method's constant names even where its
        parameters name nothing."""
        self._has_links = True
        return "Links"

    def link_lines(self):
        """The tables of what rows name, after the constants that they name, as members of the
        structure that the source builds on first use, with the descriptions that they name."""
        types, traits, placeholders = (self._links[each]
                                       for each in ("types", "traits", "placeholders"))
        if not self._has_links and not self._made:
            return []

        def rows(each):
            return "".join(f"\n  {row}," for row in each) + "\n"

        members = [*self._made,
                   f"const Schema::Type* const LinkedTypes[{len(types)}]{{{rows(types)}}};",
                   f"const Serialization::MetaInfo LinkedTraits[{len(traits)}]{{{rows(traits)}}};"]
        links = "LinkedTypes, LinkedTraits"
        if len(placeholders) > 1:
            members.append(f"Por::Unit (*const LinkedPlaceholders[{len(placeholders)}])"
                           f"(const Schema::RecordField&){{{rows(placeholders)}}};")
            links += ", LinkedPlaceholders"
        members.append(f"const Schema::RowLinks Links{{{links}}};")
        return ["", "// What the rows name, built on first use into memory that is zero until then.",
                "struct Made {", *(f"  {line}" for each in members for line in each.split("\n")),
                "};",
                "alignas(Made) std::byte MadeRoom[sizeof(Made)];",
                "const Schema::RowLinks& MakeLinks() {",
                "  static const Made* const made = ::new (static_cast<void*>(MadeRoom)) Made;",
                "  return made->Links;",
                "}",
                "constinit const Schema::LinksOnDemand Links{MakeLinks};"]

    def constant(self, type_name, initializer, suffix=""):
        key = (type_name, initializer)
        if key not in self._names:
            self._names[key] = f"Table{len(self._names)}"
            self.lines.append(f"constexpr {type_name} {self._names[key]}{suffix}{{{initializer}}};")
        return self._names[key]

    def made(self, type_name, initializer):
        """Like `constant`, for a description that is a member of the structure built on first
        use, and so is named only by that structure's other members."""
        key = (type_name, initializer)
        if key not in self._names:
            self._names[key] = f"Table{len(self._names)}"
            self._made.append(f"const {type_name} {self._names[key]}{{{initializer}}};")
        return self._names[key]

    def array(self, type_name, rows):
        """An expression that converts to a span of the rows."""
        if not rows:
            return "{}"
        return self.constant(type_name, "".join(f"\n  {row}," for row in rows) + "\n", "[]")

    def table_with_text(self, row_type, rows):
        """Like `array`, for rows whose texts follow them in the same constant, so that no row holds
        an address of a text. Each row is its texts and a function that writes the row from the
        places of those texts."""
        if not rows:
            return "{}"
        # The texts are as in a C++ literal, escapes and all; their places count bytes.
        text, size, places = [], 0, {}
        for texts, _ in rows:
            for each in texts:
                if each not in places:
                    places[each] = size
                    text.append(each)
                    size += _bytes(each)
        table = f"Serialization::TableWithText<{row_type}, {len(rows)}, {size + 1}>"
        written = [make(*(f"{table}::At({index}, {places[each]}, {_bytes(each)})"
                          for each in texts))
                   for index, (texts, make) in enumerate(rows)]
        lines = "".join(f"\n  {row}," for row in written)
        return self.constant(table, f'{{{lines}\n}}, "{"".join(text)}"')

    def method_table(self, names, descriptor, rows, make):
        """The constant of a method: its row, which `make` writes from its descriptor and the place
        of the parameters' rows, those rows, and after them the texts of both. `descriptor` writes
        the descriptor from the places of the texts `names`; each row is as for
        `table_with_text`."""
        text, size, places = [], 0, {}
        for each in [*names, *(each for texts, _ in rows for each in texts)]:
            if each not in places:
                places[each] = size
                text.append(each)
                size += _bytes(each)
        table = f"Binding::MethodTable<{len(rows)}, {size + 1}>"
        own = descriptor(*(f"{table}::Name({places[each]}, {_bytes(each)})" for each in names))
        written = [make_row(*(f"{table}::ParameterName({index}, {places[each]}, {_bytes(each)})"
                              for each in texts))
                   for index, (texts, make_row) in enumerate(rows)]
        lines = "".join(f"\n  {row}," for row in written)
        method = make(own, f"{table}::ParametersAt()")
        return self.constant(table, f'{{{method}}}, {{{lines}\n}}, "{"".join(text)}"')

    def traits(self, traits):
        """A list of traits, whose texts follow it in the same constant."""
        rows = [([each.name, "NilValue", ""] if each.text is None
                 else [each.name, "StringValue", each.text], _trait_row) for each in traits]
        return self.table_with_text("Serialization::MetaInfoTrait", rows)

    def type_of(self, ref):
        """The name of the `Schema::Type` that reads and writes values of type `ref`."""
        if not ref.target:
            return self._builtin(ref)
        described = self._declared(ref.target)
        if not ref.bare and ref.version is None:
            return described
        is_record = isinstance(ref.target, Record)
        own_version = 0 if is_record else ref.target.version
        traits = self.traits([] if ref.bare or is_record else ref.target.traits)
        version = own_version if ref.version is None else ref.version
        return self.made("Schema::RetaggedType", f"{described}, {version}, {traits}")

    def _declared(self, declared):
        name = cpp.class_name(declared)
        if isinstance(declared, Extern):
            tag = f"{declared.version}, {self.traits(declared.traits)}"
            return self.made("Schema::ExternType",
                                 f'Schema::Of<{name}>, "{declared.qualified_name}", {tag}')
        if not isinstance(declared, Enum):
            return f"{name}::SchemaType"
        return f"{name}SchemaType" if declared.element else _scalar(declared.underlying)

    def _builtin(self, ref):
        if ref.name == "unit":
            return "Schema::AnyUnit"
        if not ref.arguments:
            return _scalar(ref.name)
        if ref.name == "pair":
            return self._pair(ref)
        first = ref.arguments[0]
        if isinstance(first.target, Family):
            return self.type_of(first)
        item = self._pair(ref) if ref.name in MAPS else self.type_of(first)
        common = f"Schema::Of<{cpp.type_name(ref)}>, {item}"
        if ref.name in SEQUENCES | MAPS:
            return self.made("Schema::ContainerType", f'{common}, "{ref.name}"')
        if ref.name in OPTIONALS:
            form = f"Schema::OptionalType::{_OPTIONAL_FORMS[ref.name]}"
            return self.made("Schema::OptionalType", f"{common}, {form}")
        return self.made("Schema::PointerType", common)

    def _pair(self, ref):
        pair = f"std::pair<{', '.join(map(cpp.type_name, ref.arguments))}>"
        first, second = map(self.type_of, ref.arguments)
        return self.made("Schema::PairType", f"Schema::Of<{pair}>, {first}, {second}")


def _bytes(literal):
    """The size of the text that a C++ literal holds, in UTF-8."""
    return len(re.sub(r"\\.", "-", literal).encode())


def _scalar(name):
    return f"Schema::Scalar<{cpp.builtin(name)}>"
