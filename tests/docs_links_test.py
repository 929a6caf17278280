#!/usr/bin/env python3
"""Every relative link and picture of README.md and of the pages in docs/
leads to a file or folder of the tree, a #part to a heading of its page as
GitHub names it, and every page of docs/ can be reached from README.
    docs_links_test.py SOURCE_DIRECTORY"""

import pathlib
import re
import sys

top = pathlib.Path(sys.argv[1]).resolve()
pages = [top / "README.md"] + sorted((top / "docs").rglob("*.md"))
failures = []
checks = 0

FENCE = re.compile(r"^```.*?^```[^\n]*$", re.MULTILINE | re.DOTALL)
CODE_SPAN = re.compile(r"`[^`]*`")
LINK = re.compile(r"!?\[[^\]]*\]\(([^)\s]+)\)")
HEADING = re.compile(r"^#{1,6}\s+(.*?)\s*#*\s*$", re.MULTILINE)


def prose(text):
    return CODE_SPAN.sub("", FENCE.sub("", text))


def slug(heading):
    # GitHub's anchors: lower case, punctuation and symbols dropped, each
    # blank a hyphen.
    kept = "".join(c for c in heading.lower() if c.isalnum() or c in " -_")
    return kept.replace(" ", "-")


def anchors(page):
    seen = {}
    names = set()
    for heading in HEADING.findall(FENCE.sub("", page.read_text())):
        name = slug(heading)
        count = seen.get(name, 0)
        seen[name] = count + 1
        names.add(name if count == 0 else f"{name}-{count}")
    return names


def check(what, ok):
    global checks
    checks += 1
    if not ok:
        failures.append(what)


for page in pages:
    where = page.relative_to(top)
    for target in LINK.findall(prose(page.read_text())):
        if re.match(r"^[a-z][a-z0-9+.-]*:", target):
            continue  # a web address
        path_part, _, part = target.partition("#")
        check(f"{where}: {target} is relative", not path_part.startswith("/"))
        path = (page.parent / path_part).resolve() if path_part else page
        inside = path == top or top in path.parents
        check(f"{where}: {target} stays in the tree", inside)
        check(f"{where}: {target} is there", inside and path.exists())
        if part and path.is_file() and path.suffix == ".md":
            check(f"{where}: {target} names a heading", part in anchors(path))

# Every page, reached from README through the pages' links.
reached = {top / "README.md"}
frontier = [top / "README.md"]
while frontier:
    page = frontier.pop()
    for target in LINK.findall(prose(page.read_text())):
        path = (page.parent / target.partition("#")[0]).resolve()
        if path.suffix == ".md" and path.is_file() and path not in reached:
            reached.add(path)
            frontier.append(path)
for page in pages:
    check(f"{page.relative_to(top)} is reached from README", page in reached)

for failure in failures:
    print("FAIL", failure)
print(f"{checks - len(failures)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
