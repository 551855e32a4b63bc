"""The includes of the tree's sources, resolved to files as the compiler resolves them:
a quoted name beside the including file first, then in the include roots; an angled
name in the include roots only. A name found in none of them is a system header.

The product's include root is the tree's root (every target sees it, so includes read
"pc/heap.h").
"""
import os
import re

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cpp")


def sources(folder):
    """The C and C++ files under a folder, in a stable order."""
    for directory, subfolders, names in os.walk(folder):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(directory, name)


def includes(path, roots):
    """(line number, name as written, resolved path or None) for each include of a file."""
    with open(path, encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                quoted, name = match.group(1) == '"', match.group(2)
                yield number, name, resolve(path, name, quoted, roots)


def resolve(including, name, quoted, roots):
    bases = ([os.path.dirname(including)] if quoted else []) + list(roots)
    for base in bases:
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None
