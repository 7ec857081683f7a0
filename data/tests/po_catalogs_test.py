#!/usr/bin/env python3
"""Checks the catalogs of the desktop entry and the metadata against their
English texts as they are now: po/tictactoe.pot holds exactly the texts a
fresh extraction finds, and each po/LANG.po translates every one of them and
nothing else, with no fuzzy, untranslated or obsolete entry, passes
`msgfmt --check`, and keeps the English text's numbers and the marks X and O
(a digit or a lookalike letter typed wrong would tell a player wrong rules).
A changed English text fails by the text and the languages that still
translate the old one.

Usage: po_catalogs_test.py SOURCE_DIR LANG...
"""

import json
import re
import subprocess
import sys
import tempfile

UPDATE = "scripts/update-data-po"
KEPT = re.compile(r"-?\d+|(?<![^\W\d_])[XO](?![^\W\d_])")


class Entry:
    def __init__(self):
        self.msgid = ""
        self.msgstr = ""
        self.previous = ""
        self.fuzzy = False
        self.obsolete = False


def read_po(path):
    """The entries of a PO file, header left out: msgid, msgstr, the
    previous msgid msgmerge keeps with a fuzzy one (#|), flags."""
    entries = []
    entry, field = None, None
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for line in lines + [""]:
        if not line.strip():
            if entry is not None and (entry.msgid or entry.obsolete):
                entries.append(entry)
            entry, field = None, None
            continue
        if entry is None:
            entry = Entry()
        if line.startswith("#~"):
            entry.obsolete = True
            line = line[2:].lstrip()
            if not line.startswith(('"', "msg")):
                continue
        elif line.startswith("#|"):
            line = line[2:].lstrip()
            if line.startswith("msgid "):
                field = "previous"
                line = line[len("msgid "):]
            elif not line.startswith('"'):
                field = None
                continue
        elif line.startswith("#,"):
            entry.fuzzy = "fuzzy" in (flag.strip() for flag in line[2:].split(","))
            continue
        elif line.startswith("#"):
            continue
        else:
            keyword = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) ", line)
            if keyword:
                field = {"msgid": "msgid", "msgstr": "msgstr", "msgstr[0]": "msgstr"}.get(keyword.group(1))
                line = line[keyword.end():]
        if field and line.startswith('"'):
            setattr(entry, field, getattr(entry, field) + json.loads(line))
    return entries


def shown(text):
    return json.dumps(text, ensure_ascii=False)


def main():
    source, languages = sys.argv[1], sys.argv[2:]
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        subprocess.run([f"{source}/{UPDATE}", "--template", f"{tmp}/fresh.pot"], check=True)
        fresh = [e.msgid for e in read_po(f"{tmp}/fresh.pot")]
    committed = [e.msgid for e in read_po(f"{source}/po/tictactoe.pot")]
    for text in sorted(set(fresh) - set(committed)):
        problems.append(f"{shown(text)} is an English text that po/tictactoe.pot lacks")
    for text in sorted(set(committed) - set(fresh)):
        problems.append(f"{shown(text)} is in po/tictactoe.pot but no longer an English text")

    gone, missing, fuzzy, untranslated, altered = {}, {}, {}, {}, {}
    for lang in languages:
        path = f"{source}/po/{lang}.po"
        try:
            entries = read_po(path)
        except FileNotFoundError:
            problems.append(f"po/{lang}.po is missing: {UPDATE} makes it")
            continue
        check = subprocess.run(["msgfmt", "--check", "--statistics", "-o", "/dev/null", path],
                               capture_output=True, text=True)
        print(f"{lang}: {check.stderr.strip()}")
        if check.returncode != 0:
            problems.append(f"msgfmt --check fails on po/{lang}.po:\n{check.stderr.strip()}")
        obsolete = [e for e in entries if e.obsolete]
        if obsolete:
            problems.append(f"po/{lang}.po keeps {len(obsolete)} obsolete entries (#~): "
                            f"{UPDATE} leaves them for a translator to drop")
        current = {e.msgid: e for e in entries if not e.obsolete}
        for text in fresh:
            entry = current.get(text)
            if entry is None:
                missing.setdefault(text, []).append(lang)
            elif entry.fuzzy:
                fuzzy.setdefault((text, entry.previous), []).append(lang)
            elif not entry.msgstr:
                untranslated.setdefault(text, []).append(lang)
            elif not set(KEPT.findall(text)) <= set(KEPT.findall(entry.msgstr)):
                altered.setdefault(text, []).append(lang)
        for text in current:
            if text not in fresh:
                gone.setdefault(text, []).append(lang)

    for text, langs in gone.items():
        problems.append(f"{shown(text)} is no longer an English text; still translated in: "
                        + " ".join(langs))
    for text, langs in missing.items():
        problems.append(f"{shown(text)} has no entry in: {' '.join(langs)} (run {UPDATE})")
    for (text, previous), langs in fuzzy.items():
        was = f", translated from the old text {shown(previous)}" if previous else ""
        problems.append(f"{shown(text)} is fuzzy{was}, in: {' '.join(langs)}")
    for text, langs in untranslated.items():
        problems.append(f"{shown(text)} is untranslated in: {' '.join(langs)}")
    for text, langs in altered.items():
        problems.append(f"{shown(text)}: the translation lacks some of its numbers and "
                        f"marks ({' '.join(dict.fromkeys(KEPT.findall(text)))}), in: {' '.join(langs)}")

    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    if problems:
        return 1
    print(f"ok: {len(fresh)} texts, translated in {len(languages)} languages")
    return 0


if __name__ == "__main__":
    sys.exit(main())
