#!/usr/bin/env python3
"""scripts/check-includes on small trees written here: each case is a tree,
whether the check must pass, and the lines its report must name."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check-includes")


def inc(*paths):
    return "".join(f'#include "{p}"\n' for p in paths)


# A tree that keeps every rule: each folder includes itself and folders
# below it, tests include their own helpers and lower folders, a concern file
# and the shared test helpers.
CLEAN = {
    "classlib/rtl/Win32.h": "#pragma once\n#include <windows.h>\n",
    "classlib/rtl/SysUtils.cpp": inc("classlib/rtl/Win32.h"),
    "classlib/win/Forms.h": inc("classlib/rtl/SysUtils.h"),
    "serial/Port.h": inc("classlib/win/Forms.h"),
    "reader/Terminal.cpp": inc("serial/Port.h"),
    "app/Main.cpp": inc("reader/Terminal.h", "skin/hooks/acDialsWin.h", "appcore/Log.h"),
    "skin/graphics/sPaint.h": inc("skin/calls/acSkinCallsWin.h"),
    "skin/core/sPartData.h": inc("skin/graphics/sPaint.h"),
    "skin/core/sPartDataWin.cpp": inc("skin/core/sPartData.h", "skin/core/sPartState.h"),
    "skin/core/sPartState.h": "",
    "skin/core/sPartStateWin.cpp": inc("skin/core/sPartState.h"),
    "skin/forms/sSkinProviderWin.h": inc("skin/core/sPartData.h"),
    "skin/forms/sSkinProviderPaintWin.cpp": inc("skin/forms/sSkinProviderWin.h", "skin/forms/sMenu.h"),
    "skin/forms/sMenu.h": "",
    "skin/hooks/acDialsWin.h": inc("skin/forms/sSkinProviderWin.h"),
    "skin/hooks/tests/Util.h": inc("skin/hooks/tests/Seq.h", "testing/skintest/SkinWinTest.h"),
    "skin/hooks/tests/Seq.h": inc("skin/hooks/tests/Util.h"),  # test code: pairs allowed
    "skin/hooks/tests/acDialsWin_test.cpp": inc("skin/hooks/tests/Util.h", "skin/core/sPartData.h"),
    "skin/core/bench/paint_bench.cpp": inc("skin/core/tests/Fill.h"),
    "testing/skintest/SkinWinTest.h": inc("skin/core/sPartData.h", "skin/hooks/acDialsWin.h"),
}


def with_files(**changes):
    tree = dict(CLEAN)
    tree.update({k.replace("__", "/").replace("_DOT_", "."): v for k, v in changes.items()})
    return tree


CASES = [
    # (name, tree, passes, names in the report)
    ("clean", CLEAN, True, []),
    ("skin folder climbs",
     with_files(skin__graphics__sPaintWin_DOT_cpp=inc("skin/core/sPartData.h")),
     False, ["skin/graphics/sPaintWin.cpp:1", "skin/graphics may not include skin/core"]),
    ("test code climbs",
     with_files(skin__core__tests__sPartData_test_DOT_cpp=inc("skin/forms/sMenu.h")),
     False, ["skin/core/tests/sPartData_test.cpp:1", "skin/core may not include skin/forms"]),
    ("rtl includes win",
     with_files(classlib__rtl__Streams_DOT_cpp="\n" + inc("classlib/win/Forms.h")),
     False, ["classlib/rtl/Streams.cpp:2", "classlib/rtl may not include classlib/win"]),
    ("card layers climb",
     with_files(serial__Port_DOT_cpp=inc("reader/Terminal.h")),
     False, ["serial may not include reader"]),
    ("skin includes a card layer",
     with_files(skin__core__sLog_DOT_cpp=inc("appcore/Log.h")),
     False, ["skin/core may not include appcore"]),
    ("another folder's test helpers",
     with_files(skin__hooks__tests__acTabWin_test_DOT_cpp=inc("skin/core/tests/Fill.h")),
     False, ["skin/hooks/tests/acTabWin_test.cpp:1: #include \"skin/core/tests/Fill.h\""]),
    ("mutual pair of halves",
     with_files(skin__core__sPartStateWin_DOT_h=inc("skin/core/sPartDataWin.h"),
                skin__core__sPartDataWin_DOT_h=""),
     False, ["skin/core/sPartData <-> skin/core/sPartState"]),
    ("mutual pair through a concern file",
     with_files(skin__forms__sMenuWin_DOT_cpp=inc("skin/forms/sSkinProviderWin.h")),
     False, ["skin/forms/sMenu <-> skin/forms/sSkinProvider",
             "skin/forms/sSkinProviderPaintWin.cpp:2"]),
    ("platform header outside Win32.h",
     with_files(skin__core__sPartDataWin_DOT_cpp="#include <Windows.h>\n"),
     False, ["skin/core/sPartDataWin.cpp:1: #include <Windows.h>"]),
]


class CheckIncludesTest(unittest.TestCase):
    def test_cases(self):
        for name, tree, passes, names in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in tree.items():
                    os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                    with open(os.path.join(root, path), "w") as f:
                        f.write(text)
                run = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
                self.assertEqual(run.returncode == 0, passes, run.stderr)
                for n in names:
                    self.assertIn(n, run.stderr)


if __name__ == "__main__":
    unittest.main()
