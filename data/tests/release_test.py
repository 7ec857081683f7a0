#!/usr/bin/python3
"""The release's version and date, as CMake's project() and
TICTACTOE_RELEASE_DATE state them, against every file that repeats them:
NEWS (its newest entry, and every entry's version and date against the
AppStream release list), the built AppStream metadata (its newest release),
the built manual page's title line, and debian/changelog (the upstream part
of its newest version). Fails naming the file that disagrees.

Usage: release_test.py VERSION DATE SOURCE_DIR METAINFO MAN_PAGE
"""

import re
import shlex
import sys
import xml.etree.ElementTree as ET


def main():
    version, date, src, metainfo, man_page = sys.argv[1:6]
    want = (version, date)
    problems = []

    def check(path, what, found, expected, source="CMakeLists.txt"):
        if found != expected:
            problems.append(f"{path}: {what} is {found!r}, {source} says {expected!r}")

    news_path = f"{src}/NEWS"
    with open(news_path, encoding="utf-8") as f:
        news = re.findall(r"^Tic Tac Toe (\S+) \((\d{4}-\d\d-\d\d)\)$", f.read(), re.M)
    if not news:
        problems.append(f"{news_path}: no entry headed 'Tic Tac Toe VERSION (YYYY-MM-DD)'")
    else:
        check(news_path, "the newest entry", news[0], want)

    releases = [(r.get("version"), r.get("date"))
                for r in ET.parse(metainfo).getroot().iter("release")]
    if not releases:
        problems.append(f"{metainfo}: no <release>")
    else:
        check(metainfo, "the newest release", releases[0], want)
    check(news_path, "the list of releases", news, releases, metainfo)

    with open(man_page, encoding="utf-8") as f:
        title = next((line for line in f if line.startswith(".TH ")), "")
    fields = shlex.split(title)
    check(man_page, "the .TH line's date and source",
          tuple(fields[3:5]), (date, f"tictactoe {version}"))

    changelog = f"{src}/debian/changelog"
    with open(changelog, encoding="utf-8") as f:
        top = re.match(r"tictactoe \(([^)]+)\)", f.readline())
    upstream = re.sub(r"-[^-]*$", "", top.group(1)) if top else None
    check(changelog, "the newest entry's upstream version", upstream, version)

    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"release {version} of {date}: NEWS, {len(releases)} AppStream releases, "
          "the manual page and debian/changelog agree")
    return 0


if __name__ == "__main__":
    sys.exit(main())
