#!/usr/bin/env python3
"""Runs scripts/check-conventions.py over small trees of one file each: a file that breaks a
rule must be reported at its line with that rule, a file that keeps the rules must pass."""

import os
import subprocess
import sys
import tempfile

CHECK = sys.argv[1]

# (what, path in the tree, text, expected "line: rule" or None for a clean file)
CASES = [
    ("an include of a layer above", "platform/data/A.h", '#include "platform/controls/Forms.h"\n', "1: layers"),
    ("an include beside", "platform/os/A.cpp", '#include "platform/core/Classes.h"\n', "1: layers"),
    ("an include below", "grid/A.cpp", '#include "platform/grids/DBGrids.h"\n', None),
    ("a public F field", "tests/x/A.h", "class TDouble : public TObject {\n public:\n  int FCount = 0;\n};\n",
     "3: names"),
    ("a second public F field on a line", "tests/x/A.h",
     "class TDouble : public TObject {\n public:\n  int Count = 0, FMoves = 0;\n};\n", "3: names"),
    ("a public field", "tests/x/A.h", "class TDouble : public TObject {\n public:\n  int Count = 0;\n};\n", None),
    ("a private anonymous union's F fields", "platform/data/A.h",
     "class TValue {\n  union {\n    long FInt = 0;\n    double FFloat;\n  };\n};\n", None),
    ("a private anonymous union's field without F", "platform/data/A.h",
     "class TValue {\n  union {\n    long Int = 0;\n  };\n};\n", "3: names"),
    ("a private field without F", "grid/A.h", "class TThing {\n  int Count = 0;\n};\n", "2: names"),
    ("a field with an underscore", "grid/A.h", "struct Thing {\n  int count_ = 0;\n};\n", "2: names"),
    ("a framework descendant without T", "tests/x/A.cpp", "class Counting : public THintWindow {};\n",
     "1: names"),
    ("a lower-case class", "platform/os/A.cpp", "struct bitmapObject {\n  int width = 0;\n};\n", "1: names"),
    ("a namespace constant without k", "grid/A.cpp", "namespace {\nconstexpr int limit = 3;\n}\n", "2: names"),
    ("a framework constant", "platform/controls/A.h", "constexpr TColor clRed = 0xFF;\n", None),
    ("a local constant", "grid/A.cpp", "void F() {\n  constexpr int limit = 3;\n}\n", None),
    ("an F local", "tests/x/A.cpp", "void F() {\n  TForm* FForm = nullptr;\n}\n", "2: names"),
    ("a fixed sleep", "tests/x/A.cpp", "void F() {\n  usleep(1000);\n}\n", "2: tests"),
    ("a fixed shell sleep", "tests/x/A.cpp", 'void F() {\n  Run("click 3 sleep 0.3 key Down");\n}\n', "2: tests"),
    ("a polling sleep", "tests/x/A.cpp", "void F() {\n  for (int i = 0; i < 9 && !Ready(); ++i) {\n    Look();\n"
     "    usleep(1000);\n  }\n}\n", None),
    ("a shell poll", "tests/x/A.cpp", 'void F() {\n  Run("for i in $(seq 9); do [ -f x ] && break; sleep 0.1; done");\n}\n',
     None),
    ("a wall-clock bound", "tests/x/A.cpp",
     "void F() {\n  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));\n}\n", "2: tests"),
    ("a value compared with itself", "tests/x/A.cpp", "void F() {\n  EXPECT_EQ(grid->Options(), grid->Options());\n}\n",
     "2: tests"),
    ("two values compared", "tests/x/A.cpp", 'void F() {\n  EXPECT_EQ(grid->Options(), before) << "a, a";\n}\n', None),
]


def run(path, text):
    with tempfile.TemporaryDirectory() as tree:
        full = os.path.join(tree, path)
        os.makedirs(os.path.dirname(full))
        with open(full, "w") as f:
            f.write(text)
        done = subprocess.run([sys.executable, CHECK, tree], capture_output=True, text=True)
        return done.returncode, done.stdout


failures = 0
for what, path, text, expected in CASES:
    code, out = run(path, text)
    if expected is None:
        ok = code == 0 and out == ""
    else:
        ok = code != 0 and f"{path}:{expected}:" in out
    if not ok:
        failures += 1
        print(f"FAILED {what}: expected {expected or 'no finding'}, got exit {code}:\n{out}")
sys.exit(1 if failures else 0)
