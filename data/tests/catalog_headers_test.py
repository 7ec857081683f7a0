#!/usr/bin/python3
"""The headers of the gettext catalogs, templates included, as i18nspector
and a distributor read them: no address that cannot exist (a reserved
domain such as .invalid, or a placeholder a catalog kept from its
template), and the licence of what each kind is merged into: the desktop
entry's and metadata's catalogs (po/) say the metadata's own licence, as
the metadata declares it, and the manual page's (po/man/) the package's,
which the page has. Fails naming the catalog, the line and what it wants.

Usage: catalog_headers_test.py SOURCE_DIR
"""

import glob
import re
import sys
import xml.etree.ElementTree as ET

# Domains reserved for what cannot exist or only stands for an example
# (RFC 2606, RFC 6761), and the placeholders of gettext's templates.
RESERVED = re.compile(r"@[\w.-]*\.(invalid|example|test|localhost)\b|@example\.(com|net|org)\b", re.I)
PLACEHOLDERS = ("EMAIL@ADDRESS", "LL@li.org")
PACKAGE_LICENCE = "This file is distributed under the same license as the tictactoe package."


def header(path):
    """The comment lines before the first message, and the header entry's fields."""
    with open(path, encoding="utf-8") as f:
        head = f.read().split("\n\n", 1)[0]
    comments = [line for line in head.splitlines() if line.startswith("#")]
    fields = [line[1:-3] for line in head.splitlines() if line.startswith('"') and line.endswith('\\n"')]
    return comments, fields


def main():
    src = sys.argv[1]
    declared = ET.parse(f"{src}/data/tictactoe.metainfo.xml.in").getroot().findtext("metadata_license")
    data_licence = f"This file is distributed under {declared}, the AppStream metadata's licence."
    kinds = (
        ("the desktop entry's and metadata's", sorted(glob.glob(f"{src}/po/*.po")) + [f"{src}/po/tictactoe.pot"],
         data_licence),
        ("the manual page's", sorted(glob.glob(f"{src}/po/man/*.po")) + [f"{src}/po/man/tictactoe.6.pot"],
         PACKAGE_LICENCE),
    )
    problems = []
    count = 0
    for kind, paths, licence in kinds:
        for path in paths:
            count += 1
            name = path[len(src) + 1:]
            comments, fields = header(path)
            for line in comments + fields:
                if RESERVED.search(line) or (not path.endswith(".pot") and any(p in line for p in PLACEHOLDERS)):
                    problems.append(f"{name}: an address that cannot exist: {line!r}")
            licences = [line[2:] for line in comments if "distributed under" in line]
            if licences != [licence]:
                problems.append(f"{name}: the licence line is {licences}; {kind} catalogs say {licence!r}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    print(f"{count} catalogs: no address that cannot exist; the metadata's licence, {declared}, in po/, "
          "the package's in po/man/")
    return 0


if __name__ == "__main__":
    sys.exit(main())
