#!/usr/bin/env python3
"""Lays out a compiled object's code for the way the program uses it.

    lay_out_hot_code.py OBJCOPY READELF HOT_LIST IN.o OUT.o

IN.o was compiled with a section per function. The functions named in
HOT_LIST (one a line, '#' starts a comment) are renamed into .text.hot.*,
which the linker gathers in one run: the pages the program runs from lie
together, and the kernel, mapping a binary's pages around each fault in
blocks, brings in few of the functions it never calls. A name the object
does not hold is passed over, so a stale list costs memory, never
correctness. The compiler's clones of a function (.constprop.0, .part.0,
.isra.0) go with it; its cold parts (.text.unlikely.*) stay cold.
"""
import os
import subprocess
import sys


def main():
    objcopy, readelf, hot_list, source, target = sys.argv[1:6]
    hot = set()
    with open(hot_list) as f:
        for line in f:
            name = line.split("#", 1)[0].strip()
            if name:
                hot.add(name)
    headers = subprocess.run([readelf, "-SW", source], check=True, capture_output=True,
                             text=True).stdout
    renames = []
    for line in headers.splitlines():
        for word in line.replace("]", "] ").split():
            if not word.startswith(".text."):
                continue
            function = word[len(".text."):]
            if function.split(".", 1)[0] in ("unlikely", "hot", "startup", "exit"):
                continue
            if function.split(".", 1)[0] in hot:
                renames.append(f"--rename-section {word}=.text.hot.{function}")
            break
    arguments = target + ".rename"
    with open(arguments, "w") as f:
        f.write("\n".join(renames) + "\n")
    subprocess.run([objcopy, f"@{arguments}", source, target], check=True)
    os.remove(arguments)


if __name__ == "__main__":
    main()
