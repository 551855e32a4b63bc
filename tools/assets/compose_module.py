#!/usr/bin/env python3
"""Composes the intro's module: a 31-sample, 4-channel "M.K." module whose instruments
are synthesised here (tools/assets/song/). Writes the same bytes on every run.

usage: compose_module.py OUTPUT
"""
import sys

sys.dont_write_bytecode = True

from song.instruments import instruments  # noqa: E402
from song.module_file import module_bytes  # noqa: E402
from song.score import song  # noqa: E402

TITLE = "kretox intro"


def main():
    if len(sys.argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    patterns, orders = song()
    data = module_bytes(TITLE, instruments(), patterns, orders)
    with open(sys.argv[1], "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
