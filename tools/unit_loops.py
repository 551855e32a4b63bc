#!/usr/bin/env python3
"""Finds the units of one folder that depend on each other in a loop.

A unit is a file's name without extension (machine.h and machine.cpp are one). Unit A
depends on unit B when a file of A includes a header of B by its path from the tree's
root ("pc/heap.h", "host/window/keys.h") or beside it ("heap.h"), or when A's
object file uses a symbol that B's object file defines (read with nm from the folder's
static library). Loops are the strongly connected parts of that graph with more than
one unit.

    unit_loops.py FOLDER LIBRARY [--allow A:B ...]

Prints each loop with the edges inside it and exits 1 when there is one other than
the allowed pairs (a loop made only of the edges A->B and B->A), else 0.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def unit_of(path):
    return os.path.splitext(os.path.basename(path))[0]


def include_edges(folder, units):
    prefix = os.path.relpath(os.path.abspath(folder), ROOT) + "/"
    edges = {u: set() for u in units}
    for path in glob.glob(os.path.join(folder, "*.h")) + glob.glob(os.path.join(folder, "*.cpp")):
        with open(path, encoding="utf-8") as source:
            for line in source:
                match = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                if not match:
                    continue
                included = match.group(1)
                # a file of another folder ("pc/heap.h" seen from host/window) is no unit here
                if "/" in included and os.path.dirname(included) + "/" != prefix:
                    continue
                target = unit_of(included)
                if target in units and target != unit_of(path):
                    edges[unit_of(path)].add(target)
    return edges


def call_edges(library, units):
    listing = subprocess.run(["nm", "-A", "-P", library], capture_output=True, text=True, check=True,
                             env=dict(os.environ, LC_ALL="C")).stdout
    defined = {u: set() for u in units}
    used = {u: set() for u in units}
    for line in listing.splitlines():
        match = re.match(r".*\[(.+)\.o\]: (\S+) (\S)", line)
        if not match:
            continue
        unit, symbol, kind = unit_of(match.group(1)), match.group(2), match.group(3)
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
    parser.add_argument("library")
    parser.add_argument("--allow", action="append", default=[], help="A:B, a pair that may call each other")
    args = parser.parse_args()
    units = {unit_of(p) for p in glob.glob(os.path.join(args.folder, "*.h")) + glob.glob(os.path.join(args.folder, "*.cpp"))}
    includes = include_edges(args.folder, units)
    calls = call_edges(args.library, units)
    edges = {u: includes[u] | calls[u] for u in units}
    allowed = [set(pair.split(":")) for pair in args.allow]
    failed = False
    for part in loops(edges):
        inside = sorted((u, v) for u in part for v in edges[u] if v in part)
        ok = len(part) == 2 and set(part) in allowed
        failed = failed or not ok
        print(("allowed loop: " if ok else "loop: ") + " ".join(f"{u}->{v}" for u, v in inside))
    if not failed:
        print(f"{len(units)} units of {args.folder}: no loop but the allowed ones")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
