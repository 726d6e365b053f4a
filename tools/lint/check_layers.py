#!/usr/bin/env python3
"""The layers of src/: every include of another folder ("#include "folder/..."")
must be one that src/layers.txt allows, and that file must point downwards
only: a folder uses only folders listed above it (so no two folders use each
other), and nothing but cli/ uses app/. The file allows only what the code
uses, so a new edge is a change to it that a reviewer sees. Prints each fault
as FILE:LINE: why, and exits 1 when there is one.

    check_layers.py [ROOT]      ROOT holds src/ (default: the current folder)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def check(root):
    faults = []
    src = os.path.join(root, "src")
    layers = os.path.join(src, "layers.txt")
    allowed, order, lines = {}, [], {}
    with open(layers, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            folder, _, rest = line.partition(":")
            folder, uses = folder.strip(), rest.split()
            if folder in allowed:
                faults.append(f"src/layers.txt:{number}: {folder}/ is listed twice")
            for used in uses:
                # Only folders listed above: downwards, so never both ways.
                if used not in allowed:
                    faults.append(f"src/layers.txt:{number}: {folder}/ may use only folders listed above it, "
                                  f"not {used}/")
                if used == "app" and folder != "cli":
                    faults.append(f"src/layers.txt:{number}: nothing below app/ includes app/, {folder}/ neither")
            allowed[folder] = set(uses)
            lines[folder] = number
            order.append(folder)

    folders = sorted(d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d)))
    faults += [f"src/{d}/ is not in src/layers.txt" for d in folders if d not in allowed]
    faults += [f"src/layers.txt names {d}/, which src/ does not have" for d in order if d not in folders]

    used_by = {folder: set() for folder in folders}
    for folder in folders:
        for top, _, names in sorted(os.walk(os.path.join(src, folder))):
            for name in sorted(names):
                if not name.endswith((".cpp", ".h", ".in")):
                    continue
                path = os.path.join(top, name)
                shown = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if ".." in target.split("/"):
                            faults.append(f'{shown}:{number}: includes "{target}": name the folder instead of ../')
                            continue
                        used = target.split("/")[0] if "/" in target else folder
                        if used != folder and used in folders:
                            used_by[folder].add(used)
                        if used != folder and used in folders and used not in allowed.get(folder, set()):
                            faults.append(f'{shown}:{number}: includes "{target}", but {folder}/ may not use '
                                          f"{used}/ (src/layers.txt)")
    for folder in order:
        if folder not in used_by:
            continue
        for unused in sorted(allowed[folder] - used_by[folder]):
            faults.append(f"src/layers.txt:{lines[folder]}: {folder}/ may use {unused}/, but none of its files "
                          f"does: allow only what is used")
    return faults


def main(argv):
    root = argv[1] if len(argv) > 1 else "."
    faults = check(root)
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
