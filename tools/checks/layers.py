#!/usr/bin/env python3
"""Checks that the product's includes go one way down its layers, that the host's
rooms keep apart, and that each outside library is included only by its one place.

Layers: host -> driver -> effects, screen, music -> pc (the effects draw through the
screen). The rooms of host/ (window/, headless/, capture/, web/) include nothing of one
another; the files at host/ itself, which the rooms share, include no room. Includes
are resolved as the compiler resolves them (tools/checks/includes.py), so
"../window/keys.h" and <host/window/keys.h> count as what they reach.

    layers.py [--root TREE] [--allow FILE:INCLUDED ...]

--allow lets one file or room include one file it otherwise may not
(host/capture:host/headless/run.h). Prints each include that breaks a rule and exits
1 when there is one, else 0.
"""
import argparse
import os
import sys

from includes import includes, sources

TREE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# What each layer may include besides itself.
BELOW = {
    "host": {"driver", "pc"},
    "driver": {"effects", "screen", "music", "pc"},
    "effects": {"screen", "pc"},
    "screen": {"pc"},
    "music": {"pc"},
    "pc": set(),
}
ROOMS_OF = "host"
# A system header's name, and the one folder (or file) that may include it.
OUTSIDE = {
    "SDL.h": "host/window/",
    "SDL2/": "host/window/",
    "xmp.h": "music/mixer.cpp",
    "emscripten": "host/web/",
}


def place(path, root):
    """(layer, room) of a file of the tree: ("host", "window"), ("pc", ""), ..."""
    parts = os.path.relpath(path, root).split(os.sep)
    room = parts[1] if parts[0] == ROOMS_OF and len(parts) > 2 else ""
    return parts[0], room


def breach(source, target, root):
    """Why an include from source to target breaks the layers, or None."""
    layer, room = place(source, root)
    to_layer, to_room = place(target, root)
    if to_layer == layer:
        if layer != ROOMS_OF or to_room in ("", room):
            return None
        return f"the room {room} includes the room {to_room}" if room else f"a shared file includes the room {to_room}"
    if to_layer in BELOW[layer]:
        return None
    return f"{layer}/ includes {to_layer}/, which is not below it"


def outside_breach(source, name, root):
    where = os.path.relpath(source, root).replace(os.sep, "/")
    for start, owner in OUTSIDE.items():
        if name.startswith(start) and not where.startswith(owner):
            return f"{name} is included only by {owner}"
    return None


def allowed(source, target, pairs, root):
    where = os.path.relpath(source, root).replace(os.sep, "/")
    what = os.path.relpath(target, root).replace(os.sep, "/")
    return any(what == included and (where == place_ or where.startswith(place_ + "/"))
               for place_, included in pairs)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=TREE, help="the tree's root, its one include root")
    parser.add_argument("--allow", action="append", default=[], help="FILE_OR_FOLDER:INCLUDED")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    pairs = [tuple(pair.split(":", 1)) for pair in args.allow]
    broken = checked = 0
    for layer in sorted(BELOW):
        for path in sources(os.path.join(root, layer)):
            for number, name, target in includes(path, [root]):
                checked += 1
                if target is None:
                    why = outside_breach(path, name, root)
                elif not target.startswith(root + os.sep):
                    why = None
                else:
                    why = breach(path, target, root)
                    if why and allowed(path, target, pairs, root):
                        why = None
                if why:
                    broken += 1
                    print(f"{os.path.relpath(path, root)}:{number}: {name}: {why}")
    if broken == 0:
        print(f"{checked} includes: each goes down the layers, the rooms keep apart")
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
