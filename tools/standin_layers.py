#!/usr/bin/env python3
"""The stand-in's layering, read from its #include lines.

Each room of standin/ is one of the platform's libraries, lowest first in
ROOMS. A unit is a header and its source (x.h and x.cpp in one room). The
script reports every circle of units that include each other and every
include from a lower room up to a higher one, and exits non-zero when there
is a circle or more than one reference upwards.
"""
import re
import sys
from pathlib import Path

# Lowest first: a room may include what lies below it.
ROOMS = ["kernel32", "host", "gdi32", "user32", "shell32", "winmm"]
ALLOWED_UPWARD = 1

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def units(root):
    """Maps each unit ("room/name") to the units its files include."""
    graph = {}
    for path in sorted(root.rglob("*")):
        if path.suffix not in (".h", ".cpp") or path.parent.name not in ROOMS:
            continue
        unit = f"{path.parent.name}/{path.stem}"
        targets = graph.setdefault(unit, set())
        for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
            found = (path.parent / name).resolve()
            if not found.exists():
                found = (root / name).resolve()
            if found.exists() and found.parent.name in ROOMS and found.parent.parent == root.resolve():
                target = f"{found.parent.name}/{found.stem}"
                if target != unit:
                    targets.add(target)
    return graph


def circles(graph):
    """Strongly connected groups of more than one unit (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(graph.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(graph):
        if v not in index:
            visit(v)
    return found


def upward(graph):
    order = {room: i for i, room in enumerate(ROOMS)}
    return sorted((a, b) for a, targets in graph.items() for b in targets
                  if order[b.split("/")[0]] > order[a.split("/")[0]])


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "standin")
    graph = units(root)
    found = circles(graph)
    ups = upward(graph)
    for group in found:
        print("circle: " + " <-> ".join(group))
    for a, b in ups:
        print(f"upward: {a} -> {b}")
    print(f"{len(graph)} units, {len(found)} circles, {len(ups)} upward references")
    return 0 if not found and len(ups) <= ALLOWED_UPWARD else 1


if __name__ == "__main__":
    sys.exit(main())
