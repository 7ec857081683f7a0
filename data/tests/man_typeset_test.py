#!/usr/bin/env python3
"""A manual page as its language sets it, rendered as its readers render it.

groff (through man, as man-db and lintian run it) at two widths and mandoc
-Tlint must say nothing at all of the page, warning or error. In every
rendered line: no line ends in an opening quotation mark of the language
(po/glossary.toml, [quotes]); the window's names (the page's bold texts),
the key groups ("7 8 9") and the language's key names of several words
never break across lines. In Chinese and Japanese, no ASCII space sets off
a name: the language's quotation marks do.

Usage: man_typeset_test.py PAGE LANGUAGE SOURCE_DIR   (LANGUAGE en for the English page)
"""
import os
import re
import subprocess
import sys
import tomllib
from pathlib import Path

CJK = re.compile(r"[\u3000-\u9fff\uff00-\uffef]")
WIDTHS = (80, 64)


def plain(roff):
    """A roff text as it reads: escapes for the characters they stand for."""
    text = re.sub(r"\\f[BIRP]|\\:", "", roff)
    text = text.replace("\\ ", " ").replace("\\~", " ").replace("\\-", "-")
    text = text.replace("\\(aq", "'").replace("\\(lq", "“").replace("\\(rq", "”").replace("\\&", "")
    return " ".join(text.split())


def unbroken_spans(source, keys):
    """What must stand on one line: each bold text, key group and key name."""
    spans = set()
    text_lines = "\n".join(l for l in source.splitlines() if not l.startswith((".", "'")))
    for bold in re.findall(r"\\fB(.*?)\\f[PR]", text_lines, re.S):
        spans.add(plain(bold))
    flat = plain(text_lines)
    spans.update(m.group(0) for m in re.finditer(r"(?<![\d.])\d(?: \d)+(?![\d.])", flat))
    for key in keys:
        if key in flat:
            spans.add(key)
    # A long name in Chinese or Japanese may break after its commas and full
    # stops, as any sentence there does.
    parts = {p for s in spans for p in re.split(r"(?<=[、。，；：！？])", s) if p}
    return {s for s in parts if " " in s or CJK.search(s)}


def with_strings(source):
    """The page with its strings (the CJK names typeset-man-page boxes) in
    place, as they read: each by its first, plain definition."""
    strings = {}
    for name, value in re.findall(r"^\.ds (\S+) (.*)$", source, re.M):
        strings.setdefault(name, value)
    return re.sub(r"\\\*\[([^\]]+)\]", lambda m: strings.get(m.group(1), m.group(0)), source)


def render(page, width):
    env = {"PATH": os.environ["PATH"], "LC_ALL": "C.UTF-8", "MANWIDTH": str(width), "MANROFFSEQ": ""}
    run = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", page],
                         capture_output=True, env=env)
    out = re.sub(r".\x08", "", run.stdout.decode("utf-8"))
    return out.splitlines(), run.stderr.decode("utf-8", "replace").strip()


def main():
    page, lang, source = sys.argv[1], sys.argv[2], Path(sys.argv[3])
    glossary = tomllib.loads((source / "po/glossary.toml").read_text(encoding="utf-8"))
    quotes = glossary["quotes"].get(lang)
    faults = []
    if not quotes:
        faults.append(f"po/glossary.toml: [quotes] has no {lang}")
        quotes = ""
    opening = set(quotes[0::2])
    keys = [form.strip() for name, value in glossary.get(lang, {}).items() if name.startswith("key_")
            for form in value.partition("!")[0].split(",") if " " in form.strip() and "*" not in form]
    source_text = with_strings(Path(page).read_text(encoding="utf-8"))
    spans = unbroken_spans(source_text, keys)
    cjk = bool(CJK.search(quotes))

    lint = subprocess.run(["mandoc", "-Tlint", "-W", "warning", page], capture_output=True, text=True)
    said = (lint.stdout + lint.stderr).strip()
    if said:
        faults.append(f"mandoc -Tlint:\n{said}")

    for width in WIDTHS:
        lines, warnings = render(page, width)
        if warnings:
            faults.append(f"man --warnings at width {width}:\n{warnings}")
        for n, line in enumerate(lines, 1):
            if line.rstrip() and line.rstrip()[-1] in opening:
                faults.append(f"width {width}, line {n} ends in an opening quotation mark: {line.strip()!r}")
        body = [" ".join(l.split()) for l in lines]
        joins = ("", " ") if cjk else (" ",)
        for span in sorted(spans):
            within = sum(l.count(span) for l in body)
            across = max(j.join(body).count(span) for j in joins)
            if across > within:
                faults.append(f"width {width}: {span!r} breaks across lines")

    if cjk:
        for n, line in enumerate(source_text.splitlines(), 1):
            for m in re.finditer(r"\\fB((?:(?!\\f[PR]).)*)\\f[PR]", line):
                if CJK.search(m.group(1)) and (line[m.start() - 1:m.start()] == " " or line[m.end():m.end() + 1] == " "):
                    faults.append(f"{Path(page).name}:{n}: an ASCII space sets off {plain(m.group(1))!r}; "
                                  f"set it in {quotes}")

    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{lang}: {Path(page).name} renders clean in groff at widths {WIDTHS} and in mandoc, "
          f"{len(spans)} names, key groups and key names unbroken")
    return 0


if __name__ == "__main__":
    sys.exit(main())
