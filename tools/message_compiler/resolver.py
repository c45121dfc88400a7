"""Gives every message its id and its whole text."""

from .parser import CompileError, Splice

SLOT_SIZE = 4
FIRST_ID = 8
FIRST_ASSIGNED_ID = 0x4400  # pinned ids lie below
BLOCK_SLOTS = 256


def claim(owners, key, message, what):
    other = owners.setdefault(key, message)
    if other is not message:
        raise CompileError(message.place, f"{what} is taken by {other.name} at {other.place}")


def assign_ids(file, files):
    unpinned = [m for m in file.messages if m.id is None and m.kind != "fragment"]
    if not unpinned:
        return
    taken = {other.block for other in files if other is not file}
    if file.block is None or file.block in taken:
        free = min(set(range(len(files))) - taken)
        raise CompileError(unpinned[0].place, f"the file needs a block of its own: 'block {free}'")
    if len(unpinned) > BLOCK_SLOTS:
        raise CompileError(unpinned[BLOCK_SLOTS].place, "the file's block is full")
    for index, message in enumerate(unpinned):
        message.id = FIRST_ASSIGNED_ID + (file.block * BLOCK_SLOTS + index) * SLOT_SIZE


def check_pinned(message):
    if message.id % SLOT_SIZE or not FIRST_ID <= message.id < FIRST_ASSIGNED_ID:
        raise CompileError(message.place, f"0x{message.id:04X} is not a valid id")


def expand(message, fragments, trail=()):
    if message.name in trail and message.kind == "fragment":
        raise CompileError(message.place, f"@{message.name} contains itself")
    if message.kind == "fragment":
        trail += (message.name,)
    texts = []
    for piece in message.pieces:
        if not isinstance(piece, Splice):
            texts.append(piece)
        elif piece.name in fragments:
            texts.append(expand(fragments[piece.name], fragments, trail))
        else:
            raise CompileError(message.place, f"there is no fragment @{piece.name}")
    return "".join(texts)


def resolve(files):
    """Completes the messages in place and drops the fragments."""
    fragments, ids = {}, {}
    for file in files:
        names = {}
        for message in file.messages:
            if not message.pieces:
                raise CompileError(message.place, f"{message.name} has no text")
            claim(fragments if message.kind == "fragment" else names, message.name, message, "name")
            if message.id is not None:
                check_pinned(message)
        assign_ids(file, files)
    for file in files:
        file.messages = [m for m in file.messages if m.kind != "fragment"]
        for message in file.messages:
            claim(ids, message.id, message, f"id 0x{message.id:04X}")
            message.text = expand(message, fragments)
