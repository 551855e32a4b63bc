#!/usr/bin/env python3
"""Checks that the rooms of a folder (its subfolders: host/window, host/capture, ...)
include nothing of one another, and that the folder's own files, which the rooms
share, include no room.

An include names a file by its path from the tree's root ("host/web/keys.h"). A room
may include its own files, the folder's shared files and anything outside the folder.

    room_includes.py FOLDER [--allow ROOM:FILE ...]

--allow lets one room include one file of another (capture:host/headless/run.h).
Prints each include that breaks the rule and exits 1 when there is one, else 0.
"""
import argparse
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)"')


def sources(folder):
    for directory, _, names in os.walk(folder):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(directory, name)


def room_of(path, folder):
    """The room a path under the folder is in, or "" for the folder's own files."""
    parts = os.path.relpath(path, folder).split(os.sep)
    return parts[0] if len(parts) > 1 else ""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--allow", action="append", default=[], help="ROOM:FILE, an include across rooms")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    prefix = os.path.relpath(folder, ROOT) + "/"
    allowed = {tuple(pair.split(":", 1)) for pair in args.allow}
    broken = 0
    checked = 0
    for path in sources(folder):
        room = room_of(path, folder)
        with open(path, encoding="utf-8") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match or not match.group(1).startswith(prefix):
                    continue
                checked += 1
                included = match.group(1)
                target = room_of(os.path.join(ROOT, included), folder)
                if target in ("", room) or (room, included) in allowed:
                    continue
                broken += 1
                where = f"the room {room}" if room else "a shared file"
                print(f"{os.path.relpath(path, ROOT)}:{number}: {where} includes {included}")
    if broken == 0:
        print(f"{checked} includes of {prefix}: each room keeps to itself and to the shared files")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
