"""The build's compiler launcher (cmake/ccache-launcher.sh) with the real g++ and ccache: a source
that uses a precompiled header is taken from the cache in another clone, and is compiled again
when a header the precompiled header was made from changes."""

import shutil
import subprocess
from pathlib import Path

import pytest

ROOT = Path(__file__).resolve().parents[2]
LAUNCHER = ROOT / "cmake" / "ccache-launcher.sh"

pytestmark = pytest.mark.skipif(not shutil.which("ccache") or not shutil.which("g++"),
                                reason="needs ccache and g++")

SOURCES = {
    "include/limits.h": "#pragma once\nconstexpr int kLimit = 7;\n",
    "pch.h": '#pragma once\n#include "limits.h"\n',
    "use.cpp": "int Limit() { return kLimit; }\n",
}


def clone(root, name, sources=SOURCES):
    """A project folder with a build folder below it, as a clone of the project has."""
    project = root / name
    for path, text in sources.items():
        (project / path).parent.mkdir(parents=True, exist_ok=True)
        (project / path).write_text(text)
    (project / "build").mkdir()
    return project


def compile_in(project, cache, *args):
    return subprocess.run(
        [str(LAUNCHER), str(project), "ccache", "g++", f"-I{project}/include", *args],
        cwd=project / "build", env={"PATH": "/usr/bin:/bin", "CCACHE_DIR": str(cache)},
        capture_output=True, text=True, timeout=120)


def build(project, cache):
    """The precompiled header, then a source that uses it (as CMake's Ninja rules do)."""
    pch = compile_in(project, cache, "-x", "c++-header", "-MD", "-MT", "pch.h.gch", "-MF",
                     "pch.h.gch.d", "-o", "pch.h.gch", "-c", f"{project}/pch.h")
    assert pch.returncode == 0, pch.stderr
    # The source includes the header by its place in the build folder, where its .gch is.
    shutil.copy(project / "pch.h", project / "build" / "pch.h")
    use = compile_in(project, cache, "-include", f"{project}/build/pch.h", "-MD", "-MT", "use.o",
                     "-MF", "use.o.d", "-o", "use.o", "-c", f"{project}/use.cpp")
    assert use.returncode == 0, use.stderr


def stats(cache):
    out = subprocess.run(["ccache", "--print-stats"], env={"CCACHE_DIR": str(cache)},
                         capture_output=True, text=True, check=True, timeout=60).stdout
    values = dict(line.split("\t") for line in out.splitlines() if "\t" in line)
    return int(values["direct_cache_hit"]), int(values["cache_miss"])


def test_another_clone_hits_and_a_changed_header_compiles_again(tmp_path):
    cache = tmp_path / "cache"
    first = clone(tmp_path, "first")
    build(first, cache)
    digest = (first / "build" / "pch.h.gch.sum").read_text()
    assert stats(cache) == (0, 2)

    # Another clone of the same sources: the same digest, and the source comes from the cache
    # (only the precompiled header, which holds its folder's paths, is compiled).
    second = clone(tmp_path, "second")
    build(second, cache)
    assert (second / "build" / "pch.h.gch.sum").read_text() == digest
    hits, misses = stats(cache)
    assert hits >= 1 and misses <= 3

    # A header of the precompiled header changes: another digest, and the source is compiled
    # again, not taken from the cache.
    changed = clone(tmp_path, "changed",
                    {**SOURCES, "include/limits.h": "#pragma once\nconstexpr int kLimit = 8;\n"})
    build(changed, cache)
    assert (changed / "build" / "pch.h.gch.sum").read_text() != digest
    assert stats(cache)[0] == hits
    objects = [(p / "build" / "use.o").read_bytes() for p in (first, changed)]
    assert objects[0] != objects[1]


def test_a_failed_header_leaves_no_digest(tmp_path):
    project = clone(tmp_path, "broken", {**SOURCES, "pch.h": "#pragma once\nnot C++\n"})
    result = compile_in(project, tmp_path / "cache", "-x", "c++-header", "-MD", "-MT",
                        "pch.h.gch", "-MF", "pch.h.gch.d", "-o", "pch.h.gch", "-c",
                        f"{project}/pch.h")
    assert result.returncode != 0
    assert not (project / "build" / "pch.h.gch.sum").exists()
