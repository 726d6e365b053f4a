#!/usr/bin/env python3
"""Self-test of the layering check: what it lets through and what it names.

    test_check_layers.py [ROOT]   also checks the tree at ROOT (the project)
"""
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

LAYERS = """# comment
util:
platform: util
tides: util platform
forecast: util platform tides
app: util platform tides forecast
cli: util platform tides forecast app
"""


# One include for every edge LAYERS allows: the file allows only what is used.
EVERY_EDGE = {
    "platform/Uses.cpp": '#include "util/A.h"\n',
    "tides/Uses.cpp": '#include "util/A.h"\n#include "platform/A.h"\n',
    "forecast/Uses.cpp": '#include "util/A.h"\n#include "platform/A.h"\n#include "tides/A.h"\n',
    "app/Uses.cpp": '#include "util/A.h"\n#include "platform/A.h"\n#include "tides/A.h"\n#include "forecast/A.h"\n',
    "cli/Uses.cpp": '#include "util/A.h"\n#include "platform/A.h"\n#include "tides/A.h"\n#include "forecast/A.h"\n'
                    '#include "app/A.h"\n',
}


def make_tree(root, files, layers=LAYERS):
    """A small src/ under `root` with the layers and files given."""
    src = os.path.join(root, "src")
    for folder in ("util", "platform", "tides", "forecast", "app", "cli"):
        os.makedirs(os.path.join(src, folder))
    with open(os.path.join(src, "layers.txt"), "w") as f:
        f.write(layers)
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(src, path)), exist_ok=True)
        with open(os.path.join(src, path), "w") as f:
            f.write(text)


class TestCheckLayers(unittest.TestCase):
    def faults(self, files, layers=LAYERS):
        root = self.enterContext(tempfile.TemporaryDirectory())
        make_tree(root, {**EVERY_EDGE, **files}, layers)
        return check_layers.check(root)

    def test_downward_and_own_includes_pass(self):
        faults = self.faults({
            "forecast/Screen.cpp": '#include "Screen.h"\n#include "forecast/Point.h"\n#include "tides/Tides.h"\n'
                                   '#include <QObject>\n#include "platform/Version.h"\n',
            "tides/Tides.h": '#include "util/Text.h"\n',
            "cli/main.cpp": '#include "app/AppRoot.h"\n',
            "app/qml/Shell.qml": 'import "forecast/x"\n',
        })
        self.assertEqual(faults, [])

    def test_an_include_upwards_is_named_with_its_line(self):
        faults = self.faults({"tides/Feed.cpp": '#include "Feed.h"\n\n#include "forecast/Point.h"\n'})
        self.assertEqual(len(faults), 1)
        self.assertTrue(faults[0].startswith("src/tides/Feed.cpp:3:"), faults[0])
        self.assertIn("tides/ may not use forecast/", faults[0])

    def test_nothing_below_app_includes_app(self):
        faults = self.faults({"forecast/Screen.cpp": '  #  include "app/AppDelegate.h"\n'})
        self.assertEqual(len(faults), 1)
        self.assertIn("forecast/ may not use app/", faults[0])
        layers = LAYERS.replace("forecast: util platform tides", "forecast: util platform tides app")
        faults = self.faults({}, layers)
        self.assertTrue(any("nothing below app/" in f for f in faults), faults)

    def test_two_folders_never_use_each_other(self):
        layers = LAYERS.replace("platform: util", "platform: util tides")
        faults = self.faults({}, layers)
        self.assertTrue(any("src/layers.txt:3: platform/ may use only folders listed above it, not tides/" in f
                            for f in faults), faults)

    def test_every_folder_is_in_the_file(self):
        faults = self.faults({"zones/Lookup.cpp": '#include "Lookup.h"\n'})
        self.assertEqual(faults, ["src/zones/ is not in src/layers.txt"])
        faults = self.faults({}, LAYERS + "alerts: util\n")
        self.assertEqual(faults, ["src/layers.txt names alerts/, which src/ does not have"])

    def test_an_allowed_edge_no_file_uses_is_named(self):
        layers = LAYERS.replace("tides: util platform", "tides: util platform\nzones: util platform")
        root = self.enterContext(tempfile.TemporaryDirectory())
        make_tree(root, {**EVERY_EDGE, "zones/Lookup.cpp": '#include "platform/Http.h"\n'}, layers)
        faults = check_layers.check(root)
        self.assertEqual(faults, ["src/layers.txt:5: zones/ may use util/, but none of its files does: "
                                  "allow only what is used"])

    def test_a_relative_path_does_not_get_round_it(self):
        faults = self.faults({"tides/Feed.cpp": '#include "../forecast/Point.h"\n'})
        self.assertEqual(len(faults), 1)
        self.assertIn("instead of ../", faults[0])


class TestTheProject(unittest.TestCase):
    ROOT = None

    def test_the_project_keeps_its_layers(self):
        if not self.ROOT:
            self.skipTest("no project root given")
        self.assertEqual(check_layers.check(self.ROOT), [])


if __name__ == "__main__":
    if len(sys.argv) > 1 and not sys.argv[1].startswith("-"):
        TestTheProject.ROOT = sys.argv.pop(1)
    unittest.main()
