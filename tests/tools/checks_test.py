#!/usr/bin/env python3
"""The tree's checks (tools/checks/) on a small planted tree: each include that breaks
a rule, in every form that compiles, is caught; what the rules allow passes."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "checks")

# A tree that keeps every rule: path -> contents.
CLEAN = {
    "pc/heap.h": "int Take();\n",
    "pc/heap.cpp": '#include "pc/heap.h"\nint Take() { return 1; }\n',
    "pc/memory.h": "int Read();\n",
    "pc/memory.cpp": '#include "heap.h"\n#include "pc/memory.h"\n#include <cstdint>\n',
    "screen/video.h": '#include "pc/memory.h"\n',
    "effects/fades.cpp": '#include "screen/video.h"\n',
    "music/mixer.cpp": '#include <xmp.h>\n#include "pc/heap.h"\n',
    "driver/show.h": "void RunShow();\n",
    "driver/show.cpp": '#include "driver/show.h"\n#include "effects/../screen/video.h"\n',
    "host/picture.h": '#include "pc/memory.h"\n',
    "host/picture.cpp": '#include "picture.h"\n',
    "host/window/keys.h": '#include <SDL.h>\n#include "host/picture.h"\n',
    "host/window/keys.cpp": '#include "keys.h"\n#include "../picture.h"\n#include "driver/show.h"\n',
    "host/headless/run.h": "void Run();\n",
    "host/capture/run.cpp": '#include "host/headless/run.h"\n#include <host/picture.h>\n',
}


class PlantedTree(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)
        for path, text in CLEAN.items():
            self.write(path, text)

    def write(self, path, text):
        os.makedirs(os.path.dirname(os.path.join(self.root, path)), exist_ok=True)
        with open(os.path.join(self.root, path), "w", encoding="utf-8") as file:
            file.write(text)

    def plant(self, path, line):
        with open(os.path.join(self.root, path), "a", encoding="utf-8") as file:
            file.write(line + "\n")

    def run_check(self, script, *arguments):
        return subprocess.run([sys.executable, "-B", os.path.join(CHECKS, script), *arguments, "--root", self.root],
                              capture_output=True, text=True)

    def layers(self):
        return self.run_check("layers.py", "--allow", "host/capture:host/headless/run.h")

    def loops(self, folder, *objects):
        return self.run_check("unit_loops.py", os.path.join(self.root, folder), *objects)


class Layers(PlantedTree):
    def test_the_clean_tree_passes(self):
        result = self.layers()
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_each_planted_include_is_caught_where_it_is(self):
        cases = [
            ("host/capture/run.cpp", '#include "host/window/keys.h"'),
            ("host/capture/run.cpp", '#include "../window/keys.h"'),
            ("host/capture/run.cpp", "#include <host/window/keys.h>"),
            ("host/capture/run.cpp", '#  include "./../window/keys.h"'),
            ("host/picture.cpp", '#include "window/keys.h"'),
            ("host/headless/run.h", '#include "host/capture/../window/keys.h"'),
            ("pc/memory.cpp", '#include "host/picture.h"'),
            ("pc/memory.cpp", "#include <host/picture.h>"),
            ("pc/memory.cpp", '#include "../host/picture.h"'),
            ("screen/video.h", '#include "driver/show.h"'),
            ("screen/video.h", '#include "music/mixer.cpp"'),
            ("music/mixer.cpp", '#include "screen/video.h"'),
            ("driver/show.cpp", '#include "host/picture.h"'),
            ("host/window/keys.cpp", '#include "effects/fades.cpp"'),
            ("pc/heap.cpp", "#include <SDL2/SDL.h>"),
            ("host/capture/run.cpp", "#include <SDL.h>"),
            ("music/mixer.h", "#include <xmp.h>"),
        ]
        for path, line in cases:
            with self.subTest(path=path, line=line):
                self.setUp()
                if not os.path.exists(os.path.join(self.root, path)):
                    self.write(path, "")
                self.plant(path, line)
                result = self.layers()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(path + ":", result.stdout)

    def test_an_allowed_include_is_allowed_only_to_its_room(self):
        self.plant("host/window/keys.cpp", '#include "host/headless/run.h"')
        result = self.layers()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("host/window/keys.cpp:", result.stdout)


class UnitLoops(PlantedTree):
    def test_the_clean_folders_pass(self):
        for folder in ("pc", "host", "host/window"):
            with self.subTest(folder=folder):
                result = self.loops(folder)
                self.assertEqual(result.returncode, 0, result.stdout)

    def test_a_loop_by_include_is_caught_in_every_form(self):
        for line in ('#include "./memory.h"', "#include <pc/memory.h>", '#include "../pc/memory.h"',
                     '#include "memory.h"'):
            for path in ("pc/heap.h", "pc/heap_testing.h"):
                with self.subTest(path=path, line=line):
                    self.setUp()
                    if not os.path.exists(os.path.join(self.root, path)):
                        self.write(path, "")
                    self.plant(path, line)
                    result = self.loops("pc")
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn("heap->memory", result.stdout)
                    self.assertIn("memory->heap", result.stdout)

    def test_a_loop_by_call_is_caught_from_the_objects(self):
        compiler = shutil.which("c++")
        self.assertIsNotNone(compiler, "a C++ compiler")
        self.write("pc/heap.cpp", "int Read();\nint Take() { return Read(); }\n")
        self.write("pc/memory.cpp", "int Take();\nint Read() { return Take(); }\n")
        objects = []
        for unit in ("heap", "memory"):
            source = os.path.join(self.root, "pc", unit + ".cpp")
            objects.append(os.path.join(self.root, unit + ".cpp.o"))
            subprocess.run([compiler, "-c", source, "-o", objects[-1]], check=True)
        result = self.loops("pc", *objects)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("heap->memory memory->heap", result.stdout)
        library = os.path.join(self.root, "libpc.a")
        subprocess.run(["ar", "rcs", library, *objects], check=True)
        result = self.loops("pc", library)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("heap->memory memory->heap", result.stdout)


if __name__ == "__main__":
    unittest.main()
