"""Stage 1: the text of one file becomes tokens."""

import re
from dataclasses import dataclass

from .diagnostics import DefinitionError, Place

_TOKEN = re.compile(
    r"""(?P<newline>\n)
      | (?P<blank>[ \t\r]+)
      | ///[ ]?(?P<doc>[^\n]*)
      | (?P<comment>//[^\n]*)
      | (?P<name>(?:::)?[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)
      | (?P<real>-?\d+\.\d+)
      | (?P<integer>-?(?:0x[0-9A-Fa-f]+|0|[1-9]\d*))(?![\w.])
      | "(?P<text>(?:[^"\\\n]|\\["\\nrt])*)"
      | (?P<symbol>[{}()\[\]<>,;:=.])
      | (?P<stray>\w+|.)""",
    re.VERBOSE | re.ASCII,
)


@dataclass
class Token:
    kind: str  # name, real, integer, text, symbol or end
    value: str  # a text keeps its escapes, which are those of C++
    place: Place
    doc: tuple  # the lines of the `///` comment before it


def tokenize(path, source):
    """Returns the tokens of `source`, closed by one of kind `end`."""
    tokens, doc, line = [], [], 1
    for match in _TOKEN.finditer(source):
        kind = match.lastgroup
        if kind == "newline":
            line += 1
        elif kind == "doc":
            if tokens and tokens[-1].place.line == line:
                reason = "a /// comment goes before what it describes"
                raise DefinitionError(Place(path, line), reason)
            doc.append(match["doc"].rstrip())
        elif kind == "stray":
            reason = "malformed text" if match[0] == '"' else f"unexpected '{match[0]}'"
            raise DefinitionError(Place(path, line), reason)
        elif kind not in ("blank", "comment"):
            tokens.append(Token(kind, match[kind], Place(path, line), tuple(doc)))
            doc = []
    tokens.append(Token("end", "", Place(path, line), ()))
    return tokens


class TokenStream:
    """A cursor over tokens. `accept` takes a token if it fits; `expect` insists."""

    def __init__(self, tokens):
        self._tokens = tokens
        self._position = 0

    def peek(self, ahead=0):
        return self._tokens[min(self._position + ahead, len(self._tokens) - 1)]

    def take(self):
        token = self.peek()
        self._position += 1
        return token

    def at(self, word):
        token = self.peek()
        return token.value == word and token.kind != "text"

    def accept(self, word):
        found = self.at(word)
        self._position += found
        return found

    def expect(self, word):
        if not self.accept(word):
            self.fail(f"'{word}'")

    def expect_kind(self, kind, what):
        if self.peek().kind != kind:
            self.fail(what)
        return self.take().value

    def qualified_name(self):
        return self.expect_kind("name", "a name")

    def name(self):
        if "::" in self.peek().value:
            self.fail("a name without '::'")
        return self.qualified_name()

    def integer(self):
        return int(self.expect_kind("integer", "a number"), 0)

    def number(self):
        if self.peek().value.startswith("-"):
            self.fail("a number that is not negative")
        return self.integer()

    def text(self):
        return self.expect_kind("text", "a text in quotes")

    def one_of(self, *words):
        if not any(self.at(word) for word in words):
            self.fail(" or ".join(f"'{word}'" for word in words))
        return self.take().value

    def separated(self, parse_item):
        """Parses one item or more, with commas between."""
        items = [parse_item()]
        while self.accept(","):
            items.append(parse_item())
        return items

    def until(self, closer, parse_item):
        """Parses any number of items, with commas between, and the closer after them."""
        items = [] if self.at(closer) else self.separated(parse_item)
        self.expect(closer)
        return items

    def fail(self, expected):
        token = self.peek()
        found = "the end of the file" if token.kind == "end" else f"'{token.value}'"
        raise DefinitionError(token.place, f"expected {expected}, found {found}")
