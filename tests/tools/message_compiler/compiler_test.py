import unittest

from message_compiler import writer
from message_compiler.parser import CompileError, parse
from message_compiler.resolver import resolve


def compile_files(**sources):
    files = [parse(name, source) for name, source in sources.items()]
    resolve(files)
    return files


class CompilerTest(unittest.TestCase):
    def test_catalog_bytes(self):
        files = compile_files(
            a='A 0x8 = "a" @Tail\nnarrow B 0x10 = "xy"', b='fragment Tail =\n  "\\n"\n  "\\u20AC"'
        )
        expected = "20000000 12100000 0c000000 00000000 0c000000 61000a00ac200000 78790000"
        self.assertEqual(writer.catalog(files), bytes.fromhex(expected))

    def test_texts_named_first_lie_first_and_unknown_names_are_passed_over(self):
        files = compile_files(a='A 0x8 = "a"\nB 0xC = "b"')
        expected = "18000000 12100000 0c000000 04000000 62000000 61000000"
        self.assertEqual(writer.catalog(files, ["b.A", "a.B", "a.Gone"]), bytes.fromhex(expected))

    def test_a_new_message_leaves_other_headers_alone(self):
        before = compile_files(a='block 0\nA = "a"', b='block 1\nB = "b"')
        after = compile_files(a='block 0\nA = "a"\nC = "c"', b='block 1\nB = "b"')
        self.assertEqual(writer.header(before[1]), writer.header(after[1]))

    def test_bad_files_are_refused_with_their_place(self):
        cases = [
            ('A 0x8 = "a"', 'B 0x8 = "b"', "b.txt:1: id 0x0008 is taken by A at a.txt:1"),
            ('A 0x8 = "a"\nA 0xC = "a"', "", "a.txt:2: name is taken"),
            ('A 0x9 = "a"', "", "a.txt:1: 0x0009 is not a valid id"),
            ('A = "a"', "block 0", "needs a block of its own: 'block 1'"),
            ('block 0\nA = "a"', "block 0", "needs a block of its own"),
            ("A 0x8 = @B", "", "no fragment @B"),
            ("A 0x8 = @B", "fragment B = @B", "contains itself"),
            ('A 0x8 = "\\q"', "", "unknown escape"),
            ('A 0x8 = "open', "", "expected a quoted text"),
            ("A 0x8 =", "", "has no text"),
        ]
        for a, b, reason in cases:
            with self.subTest(reason), self.assertRaises(CompileError) as caught:
                compile_files(a=a, b=b)
            self.assertIn(reason, str(caught.exception))
