"""Assembles generated C++, and writes it so that an unchanged file is not compiled again."""

from contextlib import contextmanager


class CodeWriter:
    def __init__(self, origin):
        self._lines = [f"// Generated from {origin}. Do not edit."]
        self._depth = 0
        self._namespace = None

    def line(self, *lines):
        self._lines += ["  " * self._depth + each if each else "" for each in lines]

    def doc(self, node):
        self.line(*(f"/// {each}".rstrip(" \\") for each in node.doc))

    def label(self, access):
        self._lines.append("  " * (self._depth - 1) + f"{access}:")

    def includes(self, system=(), project=()):
        if system:
            self.line("", *(f"#include <{each}>" for each in sorted(set(system))))
        if project:
            self.line("", *(f'#include "{each}"' for each in sorted(set(project))))

    @contextmanager
    def block(self, opening, closing="};"):
        self.line(f"{opening} {{")
        self._depth += 1
        yield
        self._depth -= 1
        self.line(closing)

    def namespace(self, name):
        """Goes on in the namespace `name`: "" is the unnamed one, None the global one."""
        if name == self._namespace:
            return
        if self._namespace is not None:
            self.line("}")
        if name is not None:
            self.line("", f"namespace {name} {{")
        self._namespace = name

    def text(self):
        self.namespace(None)
        return "\n".join(self._lines) + "\n"


def write_if_changed(path, text):
    if path.exists() and path.read_text(encoding="utf-8") == text:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text, encoding="utf-8")
