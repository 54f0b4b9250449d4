#!/usr/bin/env python3
"""bench/RESULTS.md, written by its benches alone, by one rule.

    bench/results_file.py [bench/RESULTS.md] < section

The file is a title and one section per bench, each opening with its own
"## " heading, in the order of ORDER (others after them). A bench's run
replaces its own section and keeps every other as it is; of two sections
under one heading only the later, the newer, stays. Every bench writes
through write_section: the Python ones import it, the compiled ones print
their section and the Makefile hands it to this script.
"""

import os
import sys

TITLE = "# Benchmark results"
PREAMBLE = ("Each section below is written by the bench it names; a run of a bench"
            " replaces its own section and keeps the others.")
ORDER = [
    "## Korvane beside dialog and whiptail",                          # bench/run
    "## korvane-preview beside the text-to-PDF tools",                # bench/preview
    "## The journal beside the program without it",                   # bench/journal
    "## The journal's print run, each copy's count synced",          # bench/journal --runs-only
    "## The journal on a PostgreSQL server beside the SQLite journal",  # the server bench
    "## SQLite's hot code layout on and off",                          # bench/sqlite_layout
    "## The customer book and the item list beside the program without a book",  # bench/books
    "## What is owed on the large journal",                            # bench/accounts
]
DEFAULT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "RESULTS.md")


def sections_of(text):
    """The sections of the file: (heading, whole text) in order."""
    out, current = [], None
    for line in text.splitlines(keepends=True):
        if line.startswith("## "):
            current = [line.rstrip("\n"), line]
            out.append(current)
        elif current is not None:
            current[1] += line
    return [(h, body) for h, body in out]


def write_section(path, section):
    section = section.strip("\n") + "\n"
    heading = section.splitlines()[0]
    if not heading.startswith("## "):
        raise ValueError(f"a section opens with its '## ' heading, not {heading!r}")
    try:
        with open(path, encoding="utf-8") as f:
            old = sections_of(f.read())
    except FileNotFoundError:
        old = []
    newest = {h: body.strip("\n") + "\n" for h, body in old}
    newest[heading] = section
    place = {h: i for i, h in enumerate(ORDER)}
    first_seen = list(dict.fromkeys(h for h, _ in old + [(heading, section)]))
    headings = sorted(first_seen, key=lambda h: (place.get(h, len(ORDER)), first_seen.index(h)))
    kept = [newest[h] for h in headings]
    text = TITLE + "\n\n" + PREAMBLE + "\n\n" + "\n".join(kept)
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else DEFAULT
    section = sys.stdin.read()
    if not section.strip():
        sys.exit("bench/results_file.py: no section on the standard input")
    write_section(path, section)
    print(f"written to {os.path.relpath(path)}")


if __name__ == "__main__":
    main()
