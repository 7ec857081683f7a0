#!/usr/bin/env python3
"""Every catalog of a language against that language's glossary
(po/glossary.toml): the program's, the desktop entry's and metadata's, and
the manual page's.

A translation that names a thing of the glossary with one of the words the
glossary rules out fails, and so does a translation of an English text
that names the thing (by the glossary's [english] patterns) without the
language's word. Each failure names the language, the file, the line, the
word found and the glossary's. Left out: the desktop entry's Keywords, a
list of the translator's own search words, and texts kept in English.

Usage: glossary_test.py SOURCE_DIR [--replace FILE OLD NEW]
  --replace first changes OLD, which must occur once, to NEW in a copy of
  FILE (a path under SOURCE_DIR): how the suite checks that a wrong word is
  reported.
"""
import argparse
import html
import json
import re
import shutil
import sys
import tempfile
import tomllib
from pathlib import Path

CJK = re.compile(r"[\u3000-\u9fff\uff00-\uffef]")


class Text:
    """A translation: its English, its text, and where each character of
    the text stands in the file."""

    def __init__(self, path, english, chunks):
        self.path, self.english = path, english
        self.text = "".join(c for _, c in chunks)
        self.lines = [n for n, c in chunks for _ in c]

    def line(self, offset):
        return self.lines[min(offset, len(self.lines) - 1)] if self.lines else 0


def po_texts(path):
    """The translations of a PO file, its header and obsolete entries left out."""
    entries, entry, field = [], None, None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines() + [""], 1):
        if not line.strip():
            if entry and entry["msgid"]:
                entries.append(entry)
            entry, field = None, None
            continue
        if line.startswith("#"):
            if line.startswith("#~"):
                entry = entry or {"msgid": "", "msgstr": []}
                entry["obsolete"] = True
            continue
        entry = entry or {"msgid": "", "msgstr": []}
        keyword = re.match(r"(msgid|msgstr|msgctxt|msgid_plural|msgstr\[\d+\]) ", line)
        if keyword:
            field = keyword.group(1)
            line = line[keyword.end():]
        if not line.startswith('"'):
            continue
        value = json.loads(line)
        if field == "msgid":
            entry["msgid"] += value
        elif field and field.startswith("msgstr"):
            entry["msgstr"].append((number, value))
    return [Text(path, e["msgid"], e["msgstr"]) for e in entries if not e.get("obsolete")]


def ts_texts(path):
    """The finished translations of a Qt Linguist catalog."""
    raw = path.read_text(encoding="utf-8")
    texts = []
    for m in re.finditer(r"<source>(.*?)</source>.*?<translation([^>]*)>(.*?)</translation>", raw, re.S):
        if "type=" in m.group(2):
            continue
        line = raw.count("\n", 0, m.start(3)) + 1
        texts.append(Text(path, html.unescape(m.group(1)), [(line, html.unescape(m.group(3)))]))
    return texts


def pattern(forms):
    """A pattern for the words of a list: whole words, but in CJK text."""
    alternatives = []
    for form in forms:
        body = r"\s+".join(re.escape(w[:-1]) + r"\w*" if w.endswith("*") else re.escape(w)
                           for w in form.split())
        if not CJK.search(form):
            if re.match(r"\w", form):
                body = r"(?<!\w)" + body
            if re.search(r"\w\*?$", form):
                body += r"(?!\w)"
        alternatives.append(body)
    return re.compile("|".join(alternatives), re.I)


def entry(value):
    """'word, form ! other, other' as (forms, others)."""
    ours, _, others = value.partition("!")
    split = lambda s: [w.strip() for w in s.split(",") if w.strip()]
    return split(ours), split(others)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("--replace", nargs=3, metavar=("FILE", "OLD", "NEW"))
    args = parser.parse_args()
    source = Path(args.source)
    with tempfile.TemporaryDirectory() as tmp:
        if args.replace:
            name, old, new = args.replace
            copy = Path(tmp) / "po"
            shutil.copytree(source / "po", copy)
            target = Path(tmp) / name
            text = target.read_text(encoding="utf-8")
            if text.count(old) != 1:
                sys.exit(f"--replace: {old!r} occurs {text.count(old)} times in {name}")
            target.write_text(text.replace(old, new), encoding="utf-8")
            source = Path(tmp)
        return check(source)


def check(source):
    glossary = tomllib.loads((source / "po/glossary.toml").read_text(encoding="utf-8"))
    english = {concept: re.compile(p) for concept, p in glossary.pop("english").items()}
    glossary.pop("quotes")
    languages = [l.strip() for l in (source / "po/LINGUAS").read_text().splitlines()
                 if l.strip() and not l.startswith("#")]
    faults = []
    for lang in sorted(set(glossary) - set(languages)):
        faults.append(f"po/glossary.toml: [{lang}] is a language po/LINGUAS does not list")
    checked = 0
    for lang in languages:
        words = glossary.get(lang)
        if words is None:
            faults.append(f"po/glossary.toml has no [{lang}]: give the language's words")
            continue
        lacking = [c for c in english if c not in words]
        if lacking:
            faults.append(f"po/glossary.toml: [{lang}] lacks {', '.join(lacking)}")
        concepts = {c: entry(v) for c, v in words.items()}
        catalogs = [source / f"po/program/tictactoe_{lang}.ts", source / f"po/{lang}.po",
                    source / f"po/man/{lang}.po"]
        for path in catalogs:
            if not path.exists():
                faults.append(f"{lang}: {path.relative_to(source)} is missing")
                continue
            texts = ts_texts(path) if path.suffix == ".ts" else po_texts(path)
            for t in texts:
                if not t.text or t.text == t.english or t.english.endswith(";"):
                    continue
                checked += 1
                where = f"{lang}: {path.relative_to(source)}"
                for concept, (ours, others) in concepts.items():
                    if not ours:
                        continue
                    if others:
                        for m in pattern(others).finditer(t.text):
                            faults.append(f"{where}:{t.line(m.start())}: {m.group(0)!r} for {concept}, "
                                          f"where the glossary's word is {ours[0]!r}")
                    said = english.get(concept)
                    # Options and their placeholders are the program's own
                    # words (--computer=MARK), not the text's.
                    words = re.sub(r"B<-[^<>]*>|I<[^<>]*>", "", t.english)
                    found = said.search(words) if said else None
                    if found and not pattern(ours).search(t.text):
                        faults.append(f"{where}:{t.line(0)}: the English names {concept} "
                                      f"({found.group(0)!r}), the translation lacks the glossary's "
                                      f"{ours[0]!r}: {t.text[:100]!r}")
    for fault in faults:
        print(fault)
    if faults:
        print("Use each language's words of po/glossary.toml in all its catalogs, or change the "
              "glossary where the language's desktop teams write otherwise.")
        return 1
    print(f"glossary: {checked} translations in {len(languages)} languages use their language's words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
