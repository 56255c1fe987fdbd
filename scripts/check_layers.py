#!/usr/bin/env python3
"""Lists every #include that crosses between the source folders and fails on one that climbs.

The folders stand in layers, top to bottom; a file may include its own folder and any folder of a
lower layer. The game's subsystems share one layer and never include one another: what two of
them need sits in core/. The server is a program apart and shares only the JSON reader and the
UTF-8 checks.

    scripts/check_layers.py [--list] [ROOT]
"""

import pathlib
import re
import sys

LAYERS = [
    ["app"],
    ["account", "lobby", "table", "social", "staff", "extras"],
    ["core"],
    ["ui"],
    ["platform"],
]
# Apart from the layers: what each may include besides itself (the server reads and writes JSON and
# checks UTF-8 text as the client does).
APART = {"server": ["platform/json", "platform/format/utf8.h"]}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp", ".cc"}


def level(folder):
    for i, layer in enumerate(LAYERS):
        if folder in layer:
            return i
    return None


def allowed(source, target):
    """Whether a file under folder `source` may include the path `target`."""
    top = target.split("/", 1)[0]
    if top == source:
        return True
    if source in APART:
        return any(target == p or target.startswith(p + "/") for p in APART[source])
    if top in APART:
        return False
    mine, theirs = level(source), level(top)
    return theirs is not None and theirs > mine


def main(argv):
    show = "--list" in argv
    args = [a for a in argv if a != "--list"]
    root = pathlib.Path(args[0] if args else pathlib.Path(__file__).resolve().parent.parent)
    folders = [f for layer in LAYERS for f in layer] + list(APART)
    known = set(folders)
    climbing = []
    for folder in folders:
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
                m = INCLUDE.match(line)
                if not m or m.group(1).split("/", 1)[0] not in known:
                    continue
                target = m.group(1)
                where = f"{path.relative_to(root)}:{number}"
                if target.split("/", 1)[0] != folder and show:
                    print(f"{where}: {target}")
                if not allowed(folder, target):
                    climbing.append(f"{where}: {target}")
    for c in climbing:
        print(f"climbs: {c}")
    print(f"{len(climbing)} includes climb" if climbing else "every include points down")
    return 1 if climbing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
