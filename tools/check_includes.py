#!/usr/bin/env python3
"""The include rules of the source tree, checked from the files' own #include lines.

1. The folders of src/ include one another without a circle: when a file of folder A includes a
   header of folder B, no file of B may reach A again through the headers it includes (directly
   or through other folders). A circle ties the folders into one piece that can only be read,
   tested and changed as a whole.
2. A portable file (one without `_win` in its name) never includes a `_win` header: the portable
   core is compiled natively, without Windows.

Usage: check_includes.py [SOURCE_ROOT]   (default: the project's src/)
Prints each breach and ends with status 1 when there is one, 0 otherwise.
"""

import re
import sys
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".c"}


def is_win(path):
    """A file of the Win32 layer: `_win` ends its name's stem."""
    return Path(path).stem.endswith("_win")


def source_files(root):
    return sorted(
        p for p in root.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES
    )


def includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace"))


def folder_graph(root):
    """{folder: {included folder: first 'file -> header' that makes the edge}} over the
    top-level folders of root; an include of a path whose first part is no folder of root (a
    generated header, a file beside the includer) makes no edge."""
    folders = {p.name for p in root.iterdir() if p.is_dir()}
    graph = {name: {} for name in folders}
    for path in source_files(root):
        rel = path.relative_to(root)
        if len(rel.parts) < 2:
            continue
        source = rel.parts[0]
        for header in includes(path):
            target = header.split("/", 1)[0]
            if "/" in header and target in folders and target != source:
                graph[source].setdefault(target, f"{rel.as_posix()} -> {header}")
    return graph


def cycles(graph):
    """The strongly connected components of more than one folder (Tarjan), each as a sorted
    list, in a stable order."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    found = []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(graph[node]):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            component = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                component.append(top)
                if top == node:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return sorted(found)


def portable_breaches(root):
    """'file -> header' for each portable file that includes a `_win` header."""
    breaches = []
    for path in source_files(root):
        if is_win(path):
            continue
        for header in includes(path):
            if is_win(header):
                breaches.append(f"{path.relative_to(root).as_posix()} -> {header}")
    return breaches


def check(root):
    """The breaches of both rules under root, as lines to print."""
    root = Path(root)
    problems = []
    graph = folder_graph(root)
    for component in cycles(graph):
        members = set(component)
        problems.append("folders include one another in a circle: " + ", ".join(component))
        for source in component:
            for target, example in sorted(graph[source].items()):
                if target in members:
                    problems.append(f"  {source} -> {target}: {example}")
    for breach in portable_breaches(root):
        problems.append(f"portable file includes a _win header: {breach}")
    return problems


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parents[1] / "src"
    problems = check(root)
    for line in problems:
        print(line)
    if problems:
        return 1
    print(f"include rules hold in {root}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
