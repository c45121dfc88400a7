"""Writes the catalog and the C++ that names its messages."""

import struct

from .resolver import FIRST_ID, SLOT_SIZE

FORMAT_MARKER = 0x1012
BANNER = "// Generated from resources/messages; do not edit.\n"


def encode(message):
    if message.kind != "narrow":
        return message.text.encode("utf-16-le") + b"\0\0"
    data = message.text.encode("utf-8") + b"\0"
    return data + b"\0" * (len(data) % 2)  # the next text stays aligned


def catalog(files, first=()):
    """The size, the marker, a self-relative offset for each id (0: no text), then the texts.

    The texts of the messages that `first` names, as "<file>.<Name>", come first, in its order:
    a start reads a few texts at once, and together they lie on one page. A name that no file has
    is passed over, so that an old list only leaves a text where it would be anyway.
    """
    messages = [message for file in files for message in file.messages]
    named = {f"{file.name}.{message.name}": message for file in files for message in file.messages}
    early = [named[name] for name in first if name in named]
    rest = [message for message in messages if all(message is not one for one in early)]
    data = bytearray(max((m.id + SLOT_SIZE for m in messages), default=FIRST_ID))
    offsets = {}
    for message in early + rest:
        text = encode(message)
        if text not in offsets:
            offsets[text] = len(data)
            data += text
        struct.pack_into("<I", data, message.id, offsets[text] - message.id)
    struct.pack_into("<II", data, 0, len(data), FORMAT_MARKER)
    return bytes(data)


def catalog_source(files, first=()):
    units = [f"\\x{unit:x}" for (unit,) in struct.iter_unpack("<H", catalog(files, first))]
    rows = "\n".join(f'u"{"".join(units[at:at + 24])}"' for at in range(0, len(units), 24))
    # cmake/start_order.py finds the catalog by the name of `Units`, and its section by it.
    return (
        f'{BANNER}#include "base/common/catalog.h"\n\n'
        f"static constexpr char16_t Units[] =\n{rows};\n\n"
        f"constinit const std::u16string_view Messages::BuiltInCatalog{{Units, {len(units)}}};\n"
    )


def header(file):
    scope = "From" + file.name.title().replace("_", "")
    lines = [BANNER + '#pragma once\n\n#include "base/common/messages.h"\n']
    lines.append(f"namespace Msg::inline {scope} {{")
    for message in file.messages:
        kind = "NarrowMessageId" if message.kind == "narrow" else "MessageId"
        lines.append(f"inline constexpr Common::{kind} {message.name}{{0x{message.id:04X}}};")
    return "\n".join(lines) + "\n}\n"
