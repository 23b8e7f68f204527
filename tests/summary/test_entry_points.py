"""Every Python program of the project imports: a name it takes from another module (the
end-to-end harness, a sibling tool) that was renamed or removed fails here, not in the hands of
whoever next runs the benchmark or the demonstration.

Each file is imported in a fresh interpreter as `python3 FILE` would load it (its own folder
first on the path) but under a name other than __main__, so its main part does not run; the
import must then have left no thread or child process behind.
"""

import json
import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]

ENTRY_POINTS = [
    "bench/run_bench.py",
    "tools/check_includes.py",
    "tools/demo/demo.py",
    "tools/demo-server/demo_server.py",
    "tools/images/check_images.py",
    "tools/images/contact_sheet.py",
    "tools/images/draw.py",
    "tools/images/glyphs.py",
    "tools/images/make_images.py",
    "tools/images/winfmt.py",
    "tools/test-summary.py",
]

IMPORT = r"""
import importlib.util
import json
import os
import sys
import threading

path = sys.argv[1]
sys.path.insert(0, os.path.dirname(path))
spec = importlib.util.spec_from_file_location("entry_point_under_test", path)
module = importlib.util.module_from_spec(spec)
spec.loader.exec_module(module)
tasks = f"/proc/{os.getpid()}/task"
children = [child for task in os.listdir(tasks)
            for child in open(f"{tasks}/{task}/children").read().split()]
print(json.dumps({"threads": [t.name for t in threading.enumerate()], "children": children}))
"""


@pytest.mark.parametrize("entry_point", ENTRY_POINTS)
def test_the_program_imports_without_starting_anything(entry_point, tmp_path):
    path = ROOT / entry_point
    # From a folder of its own: a program that finds its files from the working folder, not
    # from its own place, fails.
    done = subprocess.run([sys.executable, "-c", IMPORT, str(path)], cwd=tmp_path,
                          capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, f"{entry_point} does not import:\n{done.stderr}"
    left = json.loads(done.stdout.splitlines()[-1])
    assert left == {"threads": ["MainThread"], "children": []}, entry_point


def test_the_table_names_every_program():
    """A new program under bench/ or tools/ is imported here too (the test modules and the
    test command's pytest plugin are loaded by the test command itself)."""
    found = {str(p.relative_to(ROOT)) for folder in ("bench", "tools")
             for p in (ROOT / folder).rglob("*.py")
             if not p.name.startswith("test_") and p.parent.name != "testing"}
    assert found == set(ENTRY_POINTS)
