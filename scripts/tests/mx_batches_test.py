#!/usr/bin/env python3
"""cmake/mx-batches.py on small trees written here: which files may share a
unit, and in which order."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "cmake", "mx-batches.py")


def pack(files, size=8):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w") as f:
                f.write(text)
        out = subprocess.run([sys.executable, SCRIPT, root, str(size)] + list(files),
                             check=True, capture_output=True, text=True).stdout
    return [line.split(",") for line in out.split()]


def together(batches, a, b):
    return any(a in batch and b in batch for batch in batches)


PLAIN = "namespace Lib {\nvoid Exported(int v) { (void)v; }\n}  // namespace Lib\n"


class Names(unittest.TestCase):
    # (what, first file, second file, may they share a unit)
    CASES = [
        ("anonymous functions overloading each other",
         "namespace {\nint Clamp(int v) { return v; }\n}\n",
         "namespace {\ndouble Clamp(double v) { return v; }\n}\n", False),
        ("static functions at file scope",
         "static int Has(const char* s) { return *s; }\n",
         "static bool Has(int v) { return v; }\n", False),
        ("one type name at file scope and in a named namespace",
         "namespace {\nstruct TRow { int a; };\n}\n",
         "namespace X {\nnamespace {\nclass TRow final : public TBase {};\n}\n}\n", True),
        ("a namesake in a named namespace the other file writes code in",
         "namespace {\nint MajorVersion() { return 5; }\n}\nnamespace Sp {\nint Go() { return MajorVersion(); }\n}\n",
         "namespace Sp {\nnamespace {\nint MajorVersion() { return 6; }\n}\n}\n", False),
        ("one name in two named namespaces",
         "namespace A {\nnamespace {\nconst int kRight = 1;\n}\n}\n",
         "namespace B {\nnamespace {\nconst int kRight = 2;\n}\n}\n", True),
        ("a function brought in and a file-local one",
         "using Graphics::ColorToRGB;\n",
         "namespace {\nint ColorToRGB(long c) { return int(c); }\n}\n", False),
        ("one function brought in by both", "using Graphics::ColorToRGB;\n",
         "using Graphics::ColorToRGB;\nnamespace {\nint Other(int v) { return v; }\n}\n", True),
        ("namesakes of two namespaces brought in", "using Graphics::ColorToRGB;\n",
         "using Acraster::ColorToRGB;\n", False),
        ("constants and types brought in",
         "using Smessages::SM_ALPHACMD;\nusing Sysutils::TVarRec;\n",
         "namespace {\nint SM_ALPHACMD = 0;\n}\n", True),
        ("names in comments and strings",
         "// static int Fold(int);\nconst char* k = \"static int Fold(int)\";\n"
         "auto r = R\"(namespace { int Fold(); })\";\n",
         "namespace {\nint Fold(char c) { return c; }\n}\n", True),
        ("test macros are not names",
         "namespace {\nTEST(A, B) {}\n}\n", "namespace {\nTEST(A, C) {}\n}\n", True),
        ("two namespace aliases of one name",
         "namespace Sce = Scurredit;\n", "namespace Sce = Scustomcomboedit;\n", False),
        ("member functions and locals are not file-local names",
         "void TFoo::Draw(int v) { static int Count = 0; (void)v; }\n",
         "namespace {\nint Count(int v) { return v; }\nvoid Draw() {}\n}\n", True),
    ]

    def test_cases(self):
        for what, a, b, share in self.CASES:
            with self.subTest(what):
                batches = pack({"a.cpp": a, "b.cpp": b, "c.cpp": PLAIN})
                self.assertEqual(together(batches, "a.cpp", "b.cpp"), share, batches)
                self.assertEqual(sorted(f for batch in batches for f in batch), ["a.cpp", "b.cpp", "c.cpp"])


class Leaks(unittest.TestCase):
    def test_a_file_that_reaches_on_comes_last_and_apart_from_other_reaches(self):
        files = {
            "u1.cpp": "using namespace Sysutils;\nnamespace S {\n}\n",
            "p1.cpp": PLAIN,
            "u2.cpp": "#define ROWS 3\nint k[ROWS];\n",
            "p2.cpp": PLAIN.replace("Exported", "Other"),
            "d.cpp": "#define LOCAL 1\nint j = LOCAL;\n#undef LOCAL\n",
        }
        batches = pack(files)
        self.assertFalse(together(batches, "u1.cpp", "u2.cpp"), batches)
        for batch in batches:
            for leaker in ("u1.cpp", "u2.cpp"):
                if leaker in batch:
                    self.assertEqual(batch[-1], leaker, batch)
        self.assertEqual(sorted(f for batch in batches for f in batch), sorted(files))

    def test_files_that_bring_in_the_same_names_share_a_unit_after_the_others(self):
        files = {
            "u1.cpp": "namespace wintest {\nnamespace {\nint Widen(long v) { return int(v); }\n}\n}\n"
                      "using namespace Smessages;\nusing namespace wintest;\n",
            "p1.cpp": PLAIN,
            "u2.cpp": "using namespace wintest;\nusing namespace Smessages;\n",
            "u3.cpp": "using namespace Smessages;\n",
            # Its Widen meets u1's wintest::Widen, which u1's directive opens.
            "w.cpp": "namespace {\nint Widen(int v) { return v; }\n}\n"
                     "using namespace Smessages;\nusing namespace wintest;\n",
            "m1.cpp": "using namespace Smessages;\nusing namespace wintest;\n#define ROWS 3\n",
            "m2.cpp": "using namespace Smessages;\nusing namespace wintest;\n#define ROWS 4\n",
            "p2.cpp": PLAIN.replace("Exported", "Other"),
            # Comes before u1 and reaches nothing, but u1 sees its Widen beside its own.
            "p3.cpp": "namespace {\nint Widen(short v) { return v; }\n}\n",
        }
        batches = pack(files)
        self.assertTrue(together(batches, "u1.cpp", "u2.cpp"), batches)
        self.assertFalse(together(batches, "u1.cpp", "w.cpp"), batches)
        self.assertFalse(together(batches, "u1.cpp", "p3.cpp"), batches)
        for a, b in (("u1.cpp", "u3.cpp"), ("m1.cpp", "m2.cpp"), ("m1.cpp", "u1.cpp"), ("u3.cpp", "m2.cpp")):
            self.assertFalse(together(batches, a, b), (a, b, batches))
        for batch in batches:
            tail = [f for f in batch if f.startswith(("u", "m", "w"))]
            self.assertEqual(batch[len(batch) - len(tail):], tail, batch)
        self.assertEqual(sorted(f for batch in batches for f in batch), sorted(files))

    def test_directives_inside_a_test_namespace_reach_only_files_that_name_it(self):
        own = "namespace {name}_test {{\nusing namespace {lib};\nnamespace {{\nint Fill(int v) {{ return v; }}\n}}\n}}\n"
        files = {
            "a.cpp": own.format(name="menu", lib="Smenuline"),
            "b.cpp": own.format(name="paint", lib="Sframepaint"),
            "c.cpp": PLAIN,
            # Reopens a's namespace: a's directive would reach it.
            "d.cpp": "namespace menu_test {\nint Other() { return 1; }\n}\n",
            # A shared namespace is no test file's own: its directive reaches on.
            "e.cpp": "namespace wintest {\nusing namespace Smessages;\n}\n",
            "f.cpp": "using namespace Sframepaint;\n",
        }
        batches = pack(files)
        self.assertTrue(together(batches, "a.cpp", "b.cpp"), batches)
        self.assertTrue(together(batches, "a.cpp", "c.cpp"), batches)
        self.assertFalse(together(batches, "a.cpp", "d.cpp"), batches)
        self.assertFalse(together(batches, "e.cpp", "f.cpp"), batches)

    def test_as_few_batches_as_the_size_allows(self):
        files = {f"f{i}.cpp": PLAIN.replace("Exported", f"E{i}") for i in range(10)}
        batches = pack(files, size=4)
        self.assertEqual(len(batches), 3, batches)
        self.assertLessEqual(max(len(b) for b in batches), 4)


if __name__ == "__main__":
    unittest.main()
