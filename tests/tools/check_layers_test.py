#!/usr/bin/env python3
"""The layer check on a copy of the checkout: it passes as the tree stands and fails on each planted include.

Usage: check_layers_test.py SOURCE_ROOT
"""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(sys.argv.pop(1) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parents[2])
CHECK = ROOT / "tools" / "check_layers.py"
KEPT = {".h", ".hpp", ".cpp", ".cc", ".c", ".inl", ".txt"}

# (what is planted, the file it goes into (relative to the checkout), the line, what the check must say)
PLANTED = [
    ("the server reaches the stand-in", "src/realtime/Server.cpp", '#include "standin/StandinServer.h"',
     'src/realtime/Server.cpp:1: layer realtime includes standin (#include "standin/StandinServer.h")'),
    ("the stand-in reaches the server", "src/standin/Players.h", '#include "realtime/Server.h"',
     "src/standin/Players.h:1: layer standin includes realtime"),
    ("the content reaches a program that reads it", "src/content/GameContent.cpp", '#include "standin/Players.h"',
     "src/content/GameContent.cpp:1: layer content includes standin"),
    ("a layer reaches a program's main", "src/app/Vandro.cpp", '#include "main/demo/DemoScene.h"',
     "src/app/Vandro.cpp:1: layer app includes the program folder main"),
    ("the server's main reaches the app", "src/main/dozuzezo_realtime.cpp", '#include "app/Vandro.h"',
     "src/main/dozuzezo_realtime.cpp:1: program dozuzezo-realtime includes app"),
    ("a demo header reaches the server", "src/main/demo/DemoScene.h", '#include "realtime/Server.h"',
     "src/main/demo/DemoScene.h:1: a header of main includes realtime"),
    ("a fuzz target reaches a benchmark's helper", "fuzz/fuzz_player_token.cpp", '#include "../bench/RealtimeBench.h"',
     "fuzz/fuzz_player_token.cpp:1: fuzz includes the files of bench/"),
    ("a benchmark reaches one test program's fixture", "bench/app_home.cpp", '#include "app/WholeAppFixture.h"',
     "bench/app_home.cpp:1: bench includes the files of test program tests/app"),
]


def copy_checkout(into: pathlib.Path) -> None:
    """The sources and build files of the checkout, which is all the check reads."""
    def ignored(folder, names):
        return [n for n in names if (pathlib.Path(folder) / n).is_file() and pathlib.Path(n).suffix not in KEPT]

    for part in ("src", "bench", "fuzz", "tools", "tests"):
        shutil.copytree(ROOT / part, into / part, ignore=ignored)


def run_check(root: pathlib.Path) -> subprocess.CompletedProcess:
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True, timeout=60)


class LayerCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        cls.tree = pathlib.Path(cls.folder.name)
        copy_checkout(cls.tree)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def test_the_tree_keeps_to_its_order(self):
        result = run_check(self.tree)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("realtime -> content", result.stdout)
        self.assertIn("standin -> content", result.stdout)

    def test_each_planted_include_fails_the_check_naming_its_line(self):
        for what, file, line, expected in PLANTED:
            with self.subTest(what):
                path = self.tree / file
                kept = path.read_text()
                path.write_text(line + "\n" + kept)
                try:
                    result = run_check(self.tree)
                finally:
                    path.write_text(kept)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(expected, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_a_folder_that_is_neither_layer_nor_program_fails(self):
        extra = self.tree / "src" / "extra"
        extra.mkdir()
        try:
            (extra / "Loose.cpp").write_text('#include "standin/Players.h"\n')
            result = run_check(self.tree)
        finally:
            shutil.rmtree(extra)
        self.assertEqual(result.returncode, 1)
        self.assertIn("src/extra: declares neither a layer (doz_layer) nor a program (add_executable)", result.stdout)


if __name__ == "__main__":
    unittest.main()
