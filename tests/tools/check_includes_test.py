#!/usr/bin/env python3
"""The include check on small trees: what it must refuse, and what it lets pass."""
import os
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check-includes")
# The script has no .py name, so it is run as a module's code by hand.
check_includes = types.ModuleType("check_includes")
check_includes.__file__ = SCRIPT
with open(SCRIPT, encoding="utf-8") as script:
    exec(compile(script.read(), SCRIPT, "exec"), check_includes.__dict__)


class Tree:
    """A src/ folder made of files {path: [included paths]}."""

    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        for path, includes in files.items():
            full = os.path.join(self.folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write("#pragma once\n#include <string>\n")
                for inc in includes:
                    f.write(f'#include "{inc}"\n')

    def problems(self):
        return check_includes.check(self.folder.name)


class CheckIncludes(unittest.TestCase):
    def test_downward_includes_pass(self):
        tree = Tree({
            "console/screen.h": [],
            "ui/program.h": ["console/screen.h", "records/setup_record.h"],
            "records/setup_record.h": [],
            "sheet/edit.h": ["ui/program.h"],
            "sheet/edit.cpp": ["sheet/edit.h", "sheet/entry.h"],
            "sheet/entry.h": ["ui/program.h"],
            "app/main_menu.cpp": ["sheet/edit.h", "console/screen.h"],
            "main.cpp": ["app/main_menu.h"],
            "app/main_menu.h": [],
        })
        self.assertEqual(tree.problems(), [])

    def test_an_upward_include_is_named_with_its_line(self):
        tree = Tree({"console/screen.cpp": ["ui/program.h"], "ui/program.h": []})
        [problem] = tree.problems()
        self.assertIn("console/screen.cpp:3", problem)
        self.assertIn("ui/program.h", problem)

    def test_folders_of_one_layer_include_none_of_each_other(self):
        tree = Tree({"platform/pdf.cpp": ["drawing/page.h"], "drawing/page.h": []})
        self.assertEqual(len(tree.problems()), 1)

    def test_only_the_programs_reach_the_machine(self):
        machine = {"platform/terminal.h": [], "drawing/page_render.h": []}
        for user in ("records/setup_record.h", "ui/program.h", "sheet/display.cpp",
                     "print/print_run.cpp", "files/data_file.cpp", "app/main_menu.cpp",
                     "cli/journal_command.cpp"):
            for edge in machine:
                with self.subTest(user=user, edge=edge):
                    tree = Tree({**machine, user: [edge]})
                    [problem] = tree.problems()
                    self.assertIn(edge, problem)
                    self.assertIn("only main.cpp", problem)
        tree = Tree({**machine, "main.cpp": ["platform/terminal.h"],
                     "preview_main.cpp": ["drawing/page_render.h", "platform/terminal.h"]})
        self.assertEqual(tree.problems(), [])

    def test_a_header_and_its_source_are_one_file(self):
        # edit.h -> entry.h, entry.cpp -> edit.h: no header includes itself
        # round, yet the two modules do.
        tree = Tree({
            "sheet/edit.h": ["sheet/entry.h"],
            "sheet/entry.h": [],
            "sheet/entry.cpp": ["sheet/entry.h", "sheet/edit.h"],
        })
        self.assertEqual(tree.problems(), ["include loop between files: sheet/edit sheet/entry"])

    def test_a_long_loop_is_found(self):
        tree = Tree({
            "sheet/a.cpp": ["sheet/b.h"],
            "sheet/b.cpp": ["sheet/c.h"],
            "sheet/c.cpp": ["sheet/a.h"],
            "sheet/a.h": [], "sheet/b.h": [], "sheet/c.h": [],
        })
        self.assertEqual(tree.problems(),
                         ["include loop between files: sheet/a sheet/b sheet/c"])

    def test_a_loop_between_folders_without_one_between_files(self):
        tree = Tree({
            "print/run.cpp": ["setup/menu.h"],
            "setup/menu.h": [],
            "setup/dialog.cpp": ["print/letterhead.h"],
            "print/letterhead.h": [],
        })
        problems = tree.problems()
        self.assertIn("include loop between folders: print setup", problems)
        self.assertFalse(any("between files" in p for p in problems))

    def test_a_folder_outside_the_order_is_refused(self):
        tree = Tree({"gadgets/thing.h": []})
        self.assertEqual(len(tree.problems()), 1)
        self.assertIn("gadgets", tree.problems()[0])

    def test_the_order_mirrored_in_the_architecture_notes(self):
        # The notes list the layers bottom to top, one line per layer.
        with open(os.path.join(HERE, "..", "..", "docs", "ARCHITECTURE.md")) as f:
            notes = f.read()
        written = [line.split("|")[2].strip().strip("`").split("` `")
                   for line in notes.splitlines() if line.startswith("| layer ")]
        self.assertEqual(written, check_includes.LAYERS)


if __name__ == "__main__":
    unittest.main()
