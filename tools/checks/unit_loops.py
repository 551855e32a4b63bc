#!/usr/bin/env python3
"""Finds the units of one folder that depend on each other in a loop.

A unit is a file's name without extension, and without "_testing" or a system's
"_linux" or "_windows" (machine.h, machine.cpp, machine_testing.h and
machine_windows.cpp are one). Unit A depends on unit B when a file of A
includes a header of B, resolved as the compiler resolves it (tools/checks/includes.py),
or when A's object file uses a symbol that B's object file defines (read with nm from
the folder's static library or object files, when given). Loops are the strongly
connected parts of that graph with more than one unit.

    unit_loops.py FOLDER [OBJECTS ...] [--root TREE] [--allow A:B ...]

Prints each loop with the edges inside it and exits 1 when there is one other than
the allowed pairs (a loop made only of the edges A->B and B->A), else 0.
"""
import argparse
import os
import re
import subprocess
import sys

from includes import SOURCE_ENDINGS, includes

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# nm -A -P: "lib.a[unit.cpp.o]: symbol kind ..." for an archive, "unit.cpp.o: ..." for an object
NM_LINE = re.compile(r"(?:.*\[([^\]]+)\]|([^\[:]+)):\s+(\S+)\s+(\S)")


def unit_of(path):
    name = os.path.basename(path)
    while os.path.splitext(name)[1]:
        name = os.path.splitext(name)[0]
    for suffix in ("_testing", "_linux", "_windows"):
        name = name.removesuffix(suffix)
    return name


def files_of(folder):
    return [os.path.join(folder, name) for name in sorted(os.listdir(folder)) if name.endswith(SOURCE_ENDINGS)]


def include_edges(folder, units, root):
    edges = {u: set() for u in units}
    for path in files_of(folder):
        for _, _, target in includes(path, [root]):
            # a file of another folder ("pc/heap.h" seen from host/window) is no unit here
            if target is None or os.path.dirname(target) != folder:
                continue
            if unit_of(target) != unit_of(path):
                edges[unit_of(path)].add(unit_of(target))
    return edges


def call_edges(objects, units):
    defined = {u: set() for u in units}
    used = {u: set() for u in units}
    if not objects:
        return {u: set() for u in units}
    listing = subprocess.run(["nm", "-A", "-P", *objects], capture_output=True, text=True, check=True,
                             env=dict(os.environ, LC_ALL="C")).stdout
    for line in listing.splitlines():
        match = NM_LINE.match(line)
        if not match:
            continue
        unit, symbol, kind = unit_of(match.group(1) or match.group(2)), match.group(3), match.group(4)
        if unit not in units:
            continue
        if kind == "U":
            used[unit].add(symbol)
        elif kind in "TDBR":
            defined[unit].add(symbol)
    return {u: {v for v in units if v != u and used[u] & defined[v]} for u in units}


def loops(edges):
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on_stack.add(v)
        for w in sorted(edges[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for v in sorted(edges):
        if v not in index:
            visit(v)
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("objects", nargs="*", help="the folder's static library or object files")
    parser.add_argument("--root", default=TREE, help="the tree's root, its one include root")
    parser.add_argument("--allow", action="append", default=[], help="A:B, a pair that may call each other")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    units = {unit_of(p) for p in files_of(folder)}
    by_include = include_edges(folder, units, os.path.abspath(args.root))
    by_call = call_edges(args.objects, units)
    edges = {u: by_include[u] | by_call[u] for u in units}
    allowed = [set(pair.split(":")) for pair in args.allow]
    failed = False
    for part in loops(edges):
        inside = sorted((u, v) for u in part for v in edges[u] if v in part)
        ok = len(part) == 2 and set(part) in allowed
        failed = failed or not ok
        print(("allowed loop: " if ok else "loop: ") + " ".join(f"{u}->{v}" for u, v in inside))
    if not failed:
        print(f"{len(units)} units of {os.path.relpath(folder, args.root)}: no loop but the allowed ones")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
