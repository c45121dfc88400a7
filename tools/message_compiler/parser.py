"""Reads one message file."""

import re
from dataclasses import dataclass, field
from typing import Optional

BLOCK = re.compile(r"block (\d+)")
HEAD = re.compile(r"(?:(fragment|narrow) )?([A-Z]\w*)(?: +(0x[0-9A-Fa-f]+))? *=(.*)")
PIECE = re.compile(r'\s*(?:"((?:\\.|[^"\\])*)"|@(\w+))')
ESCAPE = re.compile(r"\\(u[0-9A-Fa-f]{4}|.)")
ESCAPES = {"n": "\n", "r": "\r", "t": "\t", '"': '"', "\\": "\\"}


class CompileError(Exception):
    def __init__(self, place, reason):
        super().__init__(f"{place}: {reason}")


@dataclass(frozen=True)
class Splice:
    name: str


@dataclass
class Message:
    place: str
    name: str
    kind: Optional[str]  # None, "narrow" or "fragment"
    id: Optional[int]
    pieces: list = field(default_factory=list)  # texts and splices
    text: str = ""


@dataclass
class MessageFile:
    name: str
    block: Optional[int] = None
    messages: list = field(default_factory=list)


def unescape(place, text):
    def replace(match):
        escape = match[1]
        if len(escape) > 1 and int(escape[1:], 16) != 0:
            return chr(int(escape[1:], 16))
        if escape not in ESCAPES:
            raise CompileError(place, f"unknown escape \\{escape}")
        return ESCAPES[escape]

    return ESCAPE.sub(replace, text)


def parse_pieces(place, text):
    while text.strip():
        match = PIECE.match(text)
        if not match:
            raise CompileError(place, "expected a quoted text or @Name")
        yield Splice(match[2]) if match[2] else unescape(place, match[1])
        text = text[match.end():]


def parse(name, source):
    result = MessageFile(name)
    for number, line in enumerate(source.split("\n"), 1):
        place = f"{name}.txt:{number}"
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        if line[0].isspace() and result.messages:
            result.messages[-1].pieces += parse_pieces(place, line)
        elif match := BLOCK.fullmatch(line):
            result.block = int(match[1])
        elif match := HEAD.fullmatch(line):
            kind, label, pinned, rest = match.groups()
            pieces = list(parse_pieces(place, rest))
            result.messages.append(Message(place, label, kind, pinned and int(pinned, 16), pieces))
        else:
            raise CompileError(place, 'expected Name [0xID] = "text"')
    return result
