"""Stage 2: the tokens of one file become declarations. It stops at the file's first fault."""

from .diagnostics import DefinitionError
from .lexer import TokenStream, tokenize
from .model import (INTEGER_RANGES, AnswerKey, Argument, Enum, Enumerator, Extern, Family, Field,
                    Interface, Member, Method, Record, Struct, Trait, TypeRef, Value)

_FIELD_MODIFIERS = ("obscured", "stored", "preset", "strict", "traced", "raw")
_ARGUMENT_MODIFIERS = ("in", "inout", "out", "echoed", "changed", "secret", "required")

# Each kind of declaration, and the words that may open a clause after its name.
_DECLARATIONS = {
    "struct": (Struct, ("is", "version", ":", "[", "kind", "ordered")),
    "family": (Family, ("selector", "unknown")),
    "record": (Record, ("is", ":", "[")),
    "extern": (Extern, ("from", "is", "version", "[")),
    "enum": (Enum, (":", "as")),
    "interface": (Interface, ("component", "methods", "version", "flags", "proxy")),
}


def parse_file(path, source, domain):
    """Adds what `source` declares to `domain`."""
    _Parser(tokenize(path, source), domain).parse()


class _Parser(TokenStream):
    def __init__(self, tokens, domain):
        super().__init__(tokens)
        self._domain = domain
        self._namespace = None
        self._version = None

    def parse(self):
        while self.peek().kind != "end":
            if self.accept("namespace"):
                self._namespace = self.qualified_name().removeprefix("::")
                self._version = self.number() if self.accept("version") else None
                self.expect(";")
            elif self.accept("uses"):
                self._domain.components += self.separated(self.name)
                self.expect(";")
            else:
                self._domain.declarations.append(self._declaration())

    def _declaration(self):
        first = self.peek()
        kind, clauses = _DECLARATIONS[self.one_of(*_DECLARATIONS)]
        if self._namespace is None:
            raise DefinitionError(first.place, "a declaration needs a 'namespace' before it")
        declared = kind(place=first.place, doc=first.doc, namespace=self._namespace,
                        name=self.name(), version=self._version, domain=self._domain)
        opener = ";" if kind is Extern else "{"
        remaining = list(clauses)
        while (word := self.one_of(*remaining, opener)) != opener:
            remaining.remove(word)
            self._clause(declared, word)
        while opener == "{" and not self.accept("}"):
            self._body_line(declared)
            self.expect(";")
        return declared

    def _clause(self, declared, word):
        match word:
            case "is":
                declared.is_name = "" if self.accept("none") else self.text()
            case "version":
                declared.version = self.number()
            case ":" if isinstance(declared, Enum):
                declared.underlying = self.one_of(*INTEGER_RANGES)
            case ":":
                place = self.peek().place
                declared.base = TypeRef(place=place, name=self.qualified_name(), arguments=[])
            case "[":
                declared.extra_traits = self.until("]", self._trait)
            case "kind":
                declared.kinds = self.separated(self.number)
                declared.kind_field = self.name() if self.accept("from") else None
            case "ordered":
                self.expect("by")
                declared.order = self.separated(self.name)
            case "selector":
                declared.selector = self.name()
            case "unknown":
                declared.unknown = self.one_of("assert", "ignore", "skip")
            case "from":
                declared.header = self.text()
            case "as":
                self.expect("text")
                declared.element = self._optional_text() or declared.name
                declared.fallback = self.name() if self.accept("unknown") else None
            case "component":
                declared.component = self.number()
            case "methods":
                declared.method_count = self.number()
            case "flags":
                declared.flags = self.separated(self.number)
            case "proxy":
                declared.proxy = True

    def _body_line(self, declared):
        if isinstance(declared, Enum):
            declared.values.append(self._enumerator(declared.values))
        elif isinstance(declared, Interface):
            declared.methods.append(self._method())
        else:
            declared.fields.append(self._field())

    def _field(self):
        first = self.peek()
        modifiers = self._modifiers(_FIELD_MODIFIERS)
        type_, name = self._type(), self.name()
        wire_name = self.text() if self.accept("as") else name
        default = self._value() if self.accept("=") else None
        traits = self.until("]", self._trait) if self.accept("[") else []
        if "obscured" in modifiers and Trait("Obscured") not in traits:
            traits.insert(0, Trait("Obscured"))
        return Field(place=first.place, doc=first.doc, modifiers=modifiers, type=type_, name=name,
                     wire_name=wire_name, default=default, traits=traits)

    def _enumerator(self, earlier):
        first, name = self.peek(), self.name()
        successor = earlier[-1].number + 1 if earlier else 0
        number = self.integer() if self.accept("=") else successor
        return Enumerator(place=first.place, doc=first.doc, name=name, number=number,
                          text=self._optional_text())

    def _method(self):
        first, index = self.peek(), self.number()
        self.expect(":")
        name = self.name()
        self.expect("(")
        arguments = self.until(")", self._argument)
        since, key, door = 1, None, None
        while self.at("since") or self.at("answers") or self.at("through"):
            if self.accept("since"):
                since = self.number()
            elif self.accept("through"):
                door = self.expect_kind("name", "the class that asks for the method")
            else:
                key = self._answer_key()
        return Method(place=first.place, doc=first.doc, index=index, name=name,
                      arguments=arguments, since=since, key=key, door=door)

    def _answer_key(self):
        place = self.take().place
        answers = [self.name()]
        while self.accept("and"):
            answers.append(self.name())
        self.expect("by")
        if self.at("place") and self.peek(1).kind == "name":
            self.take()
            return self._placed_answer(place, answers)
        if len(answers) > 1:
            raise DefinitionError(place, "only an answer by place is given in two lists")
        fields = [self._field_path()]
        while self.accept("or"):
            fields.append(self._field_path())
        self.expect("for")
        asked = self.name()
        comparison = self.one_of("exact", "path") if self.accept("as") else "exact"
        return AnswerKey(place=place, answer=answers[0], fields=fields, asked=asked,
                         comparison=comparison)

    def _placed_answer(self, place, answers):
        """`by place <path> [for <list sent>.<path>] [placing <path> in <argument>.<path>]`."""
        key = self._path()
        asked, asked_path = answers[0], key
        if self.accept("for"):
            asked, *asked_path = self._path()
        result = among = results_in = None
        if self.accept("placing"):
            result = self._path()
            self.expect("in")
            among, *results_in = self._path()
        return AnswerKey(place=place, answer=answers[0], answers=answers, fields=[key],
                         asked=asked, asked_path=asked_path, placed=True, result=result,
                         among=among, results_in=results_in)

    def _field_path(self):
        path = [self.name()]
        if self.accept("."):
            path.append(self.name())
        return path

    def _path(self):
        path = [self.name()]
        while self.accept("."):
            path.append(self.name())
        return path

    def _argument(self):
        place = self.peek().place
        modifiers = self._modifiers(_ARGUMENT_MODIFIERS)
        passing = modifiers - {"secret", "required"} or {"plain"}
        if len(passing) > 1:
            raise DefinitionError(place, "an argument has one direction")
        # A changed view goes and comes back as an in-out one does.
        direction = passing.pop()
        return Argument(place=place, passing="inout" if direction == "changed" else direction,
                        changed=direction == "changed", secret="secret" in modifiers,
                        required="required" in modifiers, type=self._type(), name=self.name())

    def _type(self):
        place, bare = self.peek().place, self.accept("bare")
        name = self.expect_kind("name", "a type")
        arguments = self.until(">", self._type) if self.accept("<") else []
        # Without a number after it, `version` is the name of the field or argument.
        has_version = self.peek(1).kind == "integer" and self.accept("version")
        return TypeRef(place=place, name=name, arguments=arguments, bare=bare,
                       version=self.number() if has_version else None)

    def _value(self):
        token = self.peek()
        if self.accept("{"):
            return Value(place=token.place, kind="members", content=self.until("}", self._member))
        if self.accept("["):
            return Value(place=token.place, kind="items", content=self.until("]", self._value))
        if token.kind == "integer":
            return Value(place=token.place, kind="integer", content=self.integer())
        if token.kind not in ("real", "text", "name"):
            self.fail("a value")
        return Value(place=token.place, kind=token.kind, content=self.take().value)

    def _member(self):
        place, name = self.peek().place, self.name()
        self.expect("=")
        return Member(place=place, name=name, value=self._value())

    def _trait(self):
        return Trait(self.name(), self.text() if self.accept("=") else None)

    def _modifiers(self, words):
        found = set()
        while any(self.at(word) for word in words):
            found.add(self.take().value)
        return found

    def _optional_text(self):
        return self.text() if self.peek().kind == "text" else None
