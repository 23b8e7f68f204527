"""The include check on small source trees: each tree is written into a temporary folder as
the check would find it under src/."""

import subprocess
import sys
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
TOOL = ROOT / "tools" / "check_includes.py"


def write_tree(root, files):
    for name, text in files.items():
        path = root / name
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text)


def run(root):
    return subprocess.run(
        [sys.executable, str(TOOL), str(root)], capture_output=True, text=True, timeout=60
    )


CLEAN = {
    "win32/window_win.h": "#pragma once\n#include <windows.h>\n",
    "ui/geometry.h": "#pragma once\n",
    "ui/button_win.h": '#include "win32/window_win.h"\n#include "ui/geometry.h"\n',
    "canvas/canvas.h": '#include "ui/geometry.h"\n#include "canvas.h"\n',
    "canvas/surface_win.cpp": '#include "canvas/canvas.h"\n#include "ui/button_win.h"\n',
    # A generated header and a file beside the includer are no folder of the tree.
    "app/main_win.cpp": '#include "build_config.h"\n#include "canvas/surface_win.h"\n',
}


@pytest.mark.parametrize(
    "extra, expected",
    [
        ({}, []),
        # Two folders through one include each way; the folder that only looks on stays out.
        (
            {"win32/trace_win.cpp": '#include "app/main_win.h"\n'},
            [
                "folders include one another in a circle: app, canvas, ui, win32",
                "  app -> canvas: app/main_win.cpp -> canvas/surface_win.h",
                "  canvas -> ui: canvas/canvas.h -> ui/geometry.h",
                "  ui -> win32: ui/button_win.h -> win32/window_win.h",
                "  win32 -> app: win32/trace_win.cpp -> app/main_win.h",
            ],
        ),
        (
            {"ui/edit_win.cpp": '#include "panels/rule.h"\n', "panels/panel_win.h": '#include "ui/button_win.h"\n'},
            [
                "folders include one another in a circle: panels, ui",
                "  panels -> ui: panels/panel_win.h -> ui/button_win.h",
                "  ui -> panels: ui/edit_win.cpp -> panels/rule.h",
            ],
        ),
        # Portable files, headers and sources alike, never include a _win header; a _win file
        # may include either kind.
        (
            {"canvas/item.h": '#include "ui/geometry.h"\n#  include "win32/window_win.h"\n'},
            ["portable file includes a _win header: canvas/item.h -> win32/window_win.h"],
        ),
        (
            {"ui/rule.cpp": '#include "button_win.h"\n'},
            ["portable file includes a _win header: ui/rule.cpp -> button_win.h"],
        ),
        # A name that only holds "win" somewhere is portable both ways.
        ({"ui/window_rule.h": '#include "ui/winding.h"\n', "ui/winding.h": ""}, []),
        (
            {"ui/winding.cpp": '#include "ui/window_rule_win.h"\n'},
            ["portable file includes a _win header: ui/winding.cpp -> ui/window_rule_win.h"],
        ),
    ],
    ids=["clean", "circle-of-four", "circle-of-two", "portable-header", "portable-source",
         "win-in-name", "win-suffix"],
)
def test_check(tmp_path, extra, expected):
    write_tree(tmp_path, {**CLEAN, **extra})
    result = run(tmp_path)
    lines = result.stdout.splitlines()
    if expected:
        assert result.returncode == 1, result.stdout
        assert lines == expected
    else:
        assert result.returncode == 0, result.stdout
        assert lines == [f"include rules hold in {tmp_path}"]

