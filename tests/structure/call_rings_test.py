#!/usr/bin/env python3
"""tools/call_rings.py on small folders of files written for each case: which
uses make a file call another, and which rings it reports."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "call_rings.py")

# name, files, expected ring lines (empty: no ring, exit 0)
CASES = [
    ("two files calling each other", {
        "a.cpp": "void Alpha() { Beta(); }\n",
        "b.cpp": "void Beta() { Alpha(); }\n",
    }, ["RING (pair): a.cpp b.cpp"]),
    ("a ring of three", {
        "first.cpp": "void First() { Second(); }\n",
        "second.cpp": "int Second() { return Third(1); }\n",
        "third.cpp": "int Third(int n)\n{\n    First();\n    return n;\n}\n",
    }, ["RING (ring of 3 files): first.cpp second.cpp third.cpp"]),
    ("one way only", {
        "top.cpp": "void Top() { Bottom(); }\n",
        "bottom.cpp": "void Bottom() {}\n",
    }, []),
    ("a static function of the same name is the file's own", {
        "a.cpp": "void Alpha() { Beta(); }\n",
        "b.cpp": "static void Alpha() {}\nvoid Beta() { Alpha(); }\n",
    }, []),
    ("an anonymous namespace's function is the file's own", {
        "a.cpp": "void Alpha() { Beta(); }\n",
        "b.cpp": "namespace {\nvoid Alpha() {}\n}  // namespace\nvoid Beta() { Alpha(); }\n",
    }, []),
    ("another file's static or anonymous-namespace function is out of reach", {
        "a.cpp": "void Alpha() { Gamma(); Delta(); }\n",
        "b.cpp": "static void Gamma() {}\nnamespace {\nvoid Delta() {}\n}\nvoid Beta() { Alpha(); }\n",
    }, []),
    ("names in comments, texts and members are no calls", {
        "a.cpp": "void Alpha() { Beta(); }\n",
        "b.cpp": ('// Alpha() is not called here\n/* nor Alpha() */\n'
                  'void Beta() { Use("Alpha()"); table.Alpha(); table->Alpha(); other::Alpha(); }\n'),
    }, []),
    ("a function put in a table is used", {
        "a.cpp": "void Alpha() { Beta(); }\n",
        "b.cpp": "void Beta() {}\nconst Table table = {\n    .slot = Alpha,\n};\n",
    }, ["RING (pair): a.cpp b.cpp"]),
    ("a named namespace's function is seen by the others", {
        "a.cpp": "namespace lib {\nvoid Alpha() { Beta(); }\n}\n",
        "b.cpp": "void Beta() { lib::Gamma(); Alpha(); }\n",
    }, ["RING (pair): a.cpp b.cpp"]),
    ("a default argument's braces end no head", {
        "a.cpp": "static int Local(int n, const List& list = {})\n{\n    return n;\n}\nvoid Alpha() { Beta(); }\n",
        "b.cpp": "void Beta() { Alpha(); }\n",
    }, ["RING (pair): a.cpp b.cpp"]),
    ("declarations, calls at file scope and control statements define nothing", {
        "a.cpp": "void Beta();\nstatic int x = Beta();\nvoid Alpha() { if (x) { Beta(); } while (x) {} }\n",
        "b.cpp": "void Beta() {}\nvoid Other() { if (1) {} }\n",
    }, []),
]


def run(files):
    with tempfile.TemporaryDirectory() as folder:
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, CHECKER, folder], capture_output=True, text=True)
    return done.returncode, [line for line in done.stdout.splitlines() if line.startswith("RING")]


class CallRings(unittest.TestCase):
    def test_cases(self):
        for name, files, rings in CASES:
            with self.subTest(name):
                code, found = run(files)
                self.assertEqual(found, rings)
                self.assertEqual(code, 1 if rings else 0)


if __name__ == "__main__":
    unittest.main()
