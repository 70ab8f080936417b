#!/usr/bin/env python3
"""scripts/check-sources on small trees written here, compiled by the host's
g++: a file that leans on what an earlier file of its batch included is
found and reported; names it only shares as members or declares itself are
not suspects."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-sources")

HEADERS = {
    "lib/calls.h": "#pragma once\nnamespace Calltab {\nstruct TTable {\n  int Entry = 0;\n};\n"
                   "inline TTable Calls;\n}  // namespace Calltab\n",
    "lib/shape.h": "#pragma once\nstruct TShape {\n  int Width = 0;\n};\n",
}
FIRST = '#include "lib/calls.h"\n#include "lib/shape.h"\nint FirstUse() { return Calltab::Calls.Entry; }\n'


def check(second, every=False):
    """(exit code, output) of the check over one batch: FIRST, then second."""
    with tempfile.TemporaryDirectory() as root:
        files = dict(HEADERS, **{"src/first.cpp": FIRST, "src/second.cpp": second})
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        build = os.path.join(root, "build")
        os.makedirs(os.path.join(build, "unity"))
        batch = os.path.join(build, "unity", "batch0.cpp")
        with open(batch, "w") as f:
            f.write('#include "src/first.cpp"\n#include "src/second.cpp"\n')
        with open(os.path.join(build, "compile_commands.json"), "w") as f:
            json.dump([{"directory": build, "file": batch,
                        "arguments": ["g++", "-std=c++20", "-I" + root, "-c", batch, "-o", "b.o"]}], f)
        r = subprocess.run([sys.executable, SCRIPT, build, "--root", root] + (["--all"] if every else []),
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr


class CheckSources(unittest.TestCase):
    def test_files_that_lean_on_the_batch_are_reported(self):
        for second in ("int SecondUse() { return Calltab::Calls.Entry; }\n",
                       "int Area(const TShape& s) { return s.Width; }\n"):
            with self.subTest(second=second):
                rc, out = check(second)
                self.assertEqual(rc, 1, out)
                self.assertIn("src/second.cpp: does not compile alone", out)
                self.assertIn("0 of 1 suspects compile alone", out)

    def test_files_that_include_what_they_use_or_only_share_words_pass(self):
        for second in ('#include "lib/calls.h"\nint SecondUse() { return Calltab::Calls.Entry; }\n',
                       "struct TOwn {\n  int Calls = 0;\n};\nint Read(TOwn o) { return o.Calls; }\n"):
            with self.subTest(second=second):
                rc, out = check(second)
                self.assertEqual(rc, 0, out)
                self.assertIn("0 of 0 suspects compile alone", out)
                rc, out = check(second, every=True)
                self.assertEqual(rc, 0, out)
                self.assertIn("2 of 2 files compile alone", out)


if __name__ == "__main__":
    unittest.main()
