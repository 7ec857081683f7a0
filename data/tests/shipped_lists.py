#!/usr/bin/env python3
"""The lists the shipped words make, against the tests' table, both ways.

Some facts come in kinds the project adds to: a key, a language. Where the
README, the manual page or the metadata lists a kind, it must name every one
the table has and none it lacks, so that a key bound and not documented
fails, and so does one documented and not bound:

  keys       the manual page's KEYS section, the README's Keys section (the
             window's keys and those of its message) and the metadata's
             paragraphs that name keys (the window's), against the keys the
             window and its message answer (ui/tests/FormLayout.h: CellKeys,
             WindowKeys, MessageKeys, which the window's tests hold the
             window to, as this build exports them)
  options    the manual page's OPTIONS section, against the options the
             program takes (FormLayout.h: Options, which the command line's
             tests hold --help to); and wherever the README, the manual page,
             the metadata or the desktop entry's actions give the program an
             option, the option and its value must be the table's
  languages  the README's Languages section, against po/LINGUAS

A key is named as the table names it ("Shift+Tab", "arrow keys"); the
cells' digits by their digits, on the main row or, where the words say so,
on the numeric keypad.

An option is named as --help spells it ("--level=LEVEL").

Usage: shipped_lists.py SOURCE_DIR FORM_LAYOUT_JSON
"""

import json
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from shipped_words import groff_text  # noqa: E402

README = "README.md"
MAN = "data/tictactoe.6.in"
METAINFO = "data/tictactoe.metainfo.xml.in"
DESKTOP = "data/tictactoe.desktop.in"
LINGUAS = "po/LINGUAS"

# The program given options, as a command or a desktop entry's Exec writes it.
COMMAND = re.compile(r"(?:\btictactoe|@TICTACTOE_EXEC@)((?:[ \t]+--?[\w-]+(?:=[^\s`]*)?)+)")

MAIN_ROW = "the digits on the main row"
KEYPAD = "the digits on the numeric keypad"

# Names of keys as documentation writes them, besides the table's own: a
# place that names one of these names a key, bound or not.
KEY_NAMES = ["Tab", "Space", "Enter", "Return", "Escape", "Esc", "Backspace", "Delete", "Insert",
             "Home", "End", "Page Up", "Page Down", "arrow keys", "Left", "Right", "Up", "Down",
             "Menu", *(f"F{n}" for n in range(1, 13))]
COMBINATION = r"(?:(?:Shift|Ctrl|Alt|Meta)\+)+\w+"


def key_pattern(names):
    longest_first = sorted(set(names), key=len, reverse=True)
    return re.compile(r"(?<![\w+])(?:" + COMBINATION + "|"
                      + "|".join(re.escape(n) for n in longest_first) + r")(?![\w+])")


def digits(text):
    """The single digits a text names, "1 to 9" as all of them."""
    text = re.sub(r"\b(\d) to (\d)\b",
                  lambda m: " ".join(str(d) for d in range(int(m.group(1)), int(m.group(2)) + 1)), text)
    return re.findall(r"(?<![\w.,-])\d(?![\w.-])", text)


class Named:
    """What one place names of a kind: each item with the line it is on."""

    def __init__(self, where):
        self.where = where
        self.items = {}

    def add(self, item, line):
        self.items.setdefault(item, line)


def named_keys(named, text, line, names, listing=False, keypad=None):
    """The keys a text names. In a list of keys (a tag, a table's first
    column) a single capital letter or digit is a key too; digits are the
    keypad's where the text says so."""
    for m in names.finditer(text):
        named.add(m.group(0), line)
    if listing:
        for letter in re.findall(r"(?<![\w+])[A-Z](?![\w+])", text):
            named.add(letter, line)
    if listing or keypad is not None:
        on_keypad = "keypad" in text if keypad is None else keypad
        for d in digits(text):
            named.add((KEYPAD if on_keypad else MAIN_ROW, d), line)


def section(lines, start, end):
    """The lines from the one start matches up to the next end matches."""
    out, inside = [], False
    for text, number in lines:
        if inside and end(text):
            break
        if start(text):
            inside = True
            continue
        if inside:
            out.append((text, number))
    return out


def man_section(source, heading):
    """A section of the manual page as a reader sees it: (text, line, whether
    the line is a list item's tag), the comments left out."""
    lines = section(list(zip(source.splitlines(), range(1, 10**6))),
                    lambda t: t.strip() == f".SH {heading}", lambda t: t.startswith(".SH"))
    tag_next = False
    for raw, number in lines:
        if raw.startswith(('.\\"', "'\\\"")):
            continue
        yield groff_text(raw)[0][0], number, tag_next
        tag_next = raw.strip() == ".TP"


def man_keys(source, names):
    named = Named(f"{MAN}, section KEYS")
    for text, number, tag in man_section(source, "KEYS"):
        named_keys(named, text, number, names, listing=tag)
    return named


def readme_keys(source, names):
    named = Named(f"{README}, section Keys")
    lines = section(list(zip(source.splitlines(), range(1, 10**6))),
                    lambda t: t.strip() == "## Keys", lambda t: t.startswith("## "))
    for text, number in lines:
        cells = [c.strip() for c in text.strip().strip("|").split("|")] if text.startswith("|") else None
        if cells is None:
            named_keys(named, text, number, names)
        elif not re.fullmatch(r"[- ]*|keys", cells[0]):
            named_keys(named, cells[0], number, names, listing=True)
            for cell in cells[1:]:
                named_keys(named, cell, number, names)
    return named


def metainfo_keys(source, names):
    """The description's paragraphs that name keys, clause by clause: a
    clause that speaks of the numeric keypad names its digits."""
    named = Named(f"{METAINFO}, the paragraphs on keys")
    description = source[source.index("<description>"):source.index("</description>")]
    offset = source[:source.index("<description>")].count("\n") + 1
    for m in re.finditer(r"<p>(.*?)</p>", description, re.S):
        paragraph = " ".join(m.group(1).split())
        if not re.search(r"\bkey", paragraph):
            continue
        line = offset + description[:m.start()].count("\n")
        for clause in re.split(r"[.;:]\s|,\s+and\s", paragraph):
            named_keys(named, clause, line, names, keypad="numeric keypad" in clause)
    return named


def man_options(source):
    """The options the OPTIONS section's list items name, as spelled there."""
    named = Named(f"{MAN}, section OPTIONS")
    for text, number, tag in man_section(source, "OPTIONS"):
        if tag:
            for option in re.findall(r"--[a-z][\w-]*(?:=[A-Z]+)?", text):
                named.add(option, number)
    return named


def given_options(texts, options, everywhere=()):
    """Failures where the words give the program an option the table lacks,
    or a value the option does not take: in a command that starts the
    program, or anywhere in the files named in everywhere (the manual page,
    which names nothing else with two dashes)."""
    failures = []
    for name, lines in texts.items():
        for text, number in lines:
            given = [m.group(1) for m in COMMAND.finditer(text)] if name not in everywhere else [text]
            for words in given:
                for option, value in re.findall(r"(?<![\w-])(--?[a-z][\w-]*)(?:=([^\s`\])]*))?", words):
                    known = options.get(option.lstrip("-"))
                    if name in everywhere and not option.startswith("--"):
                        continue  # Qt's own spelling, which the page says the game refuses
                    if known is None or not option.startswith("--"):
                        failures.append(f"{name}:{number}: gives the program the option {option!r}, which it "
                                        "does not take (FormLayout.h, Options)")
                    elif value and value != known["value"] and known["values"] and value not in known["values"]:
                        failures.append(f"{name}:{number}: gives {option} the value {value!r}, which it does "
                                        f"not take: {', '.join(known['values'])} (FormLayout.h, Options)")
    return failures


def readme_languages(source):
    named = Named(f"{README}, section Languages")
    lines = section(list(zip(source.splitlines(), range(1, 10**6))),
                    lambda t: t.strip() == "## Languages", lambda t: t.startswith("## "))
    for text, number in lines:
        for code in re.findall(r"\(([a-z]{2,3}(?:_[A-Z]{2})?)\)", text):
            named.add(code, number)
    return named


def compare(named, wanted, known, what, has, lacks):
    """Failures of one place: an item of the table it does not name, and an
    item it names that the table lacks."""
    def shown(item):
        return f"{item[1]} among {item[0]}" if isinstance(item, tuple) else repr(item)
    failures = []
    for item in wanted:
        if item not in named.items:
            failures.append(f"{named.where}: does not name the {what} {shown(item)}, {has}: "
                            "name it as the table does")
    for item, line in named.items.items():
        if item not in known:
            failures.append(f"{named.where} (line {line}): names the {what} {shown(item)}, {lacks}")
    return failures


def main():
    source_dir, layout_file = Path(sys.argv[1]), Path(sys.argv[2])
    layout = json.loads(layout_file.read_text(encoding="utf-8"))
    texts = {name: (source_dir / name).read_text(encoding="utf-8") for name in (README, MAN, METAINFO, LINGUAS)}

    cells = [(MAIN_ROW, str(k["main_row"])) for k in layout["keys"].values()] \
        + [(KEYPAD, str(k["keypad"])) for k in layout["keys"].values()]
    window = set(layout["named_keys"]["window"]) | set(cells)
    message = set(layout["named_keys"]["message"])
    names = key_pattern(KEY_NAMES + [n for n in window | message if isinstance(n, str)])
    keys_table = "ui/tests/FormLayout.h: CellKeys, WindowKeys, MessageKeys"
    # The groups of digits must be named, each digit named must play a cell.
    groups = {item for item in window if isinstance(item, str)} | {MAIN_ROW, KEYPAD}

    def with_groups(named):
        for item in list(named.items):
            if isinstance(item, tuple):
                named.items.setdefault(item[0], named.items[item])
        return named

    failures = []
    for named, wanted in ((man_keys(texts[MAN], names), groups | message),
                          (readme_keys(texts[README], names), groups | message),
                          (metainfo_keys(texts[METAINFO], names), groups)):
        failures += compare(with_groups(named), sorted(wanted, key=str), window | message | groups, "key",
                            f"which the window answers (the tests' table, {keys_table})",
                            f"which neither the window nor its message answers (the tests' table, {keys_table})")

    options = {o["name"]: o for o in layout["options"]}
    spelled = [f"--{o['name']}" + (f"={o['value']}" if o["value"] else "") for o in layout["options"]]
    failures += compare(man_options(texts[MAN]), spelled, set(spelled), "option",
                        "which the program takes (the tests' table, FormLayout.h: Options)",
                        "which the program does not take (the tests' table, FormLayout.h: Options)")
    desktop = (source_dir / DESKTOP).read_text(encoding="utf-8")
    numbered = {name: [(line, n) for n, line in enumerate(text.splitlines(), 1)]
                for name, text in ((README, texts[README]), (METAINFO, texts[METAINFO]), (DESKTOP, desktop))}
    numbered[MAN] = groff_text(texts[MAN])
    failures += given_options(numbered, options, everywhere=(MAN,))

    languages = [w for line in texts[LINGUAS].splitlines() if not line.startswith("#") for w in line.split()]
    failures += compare(readme_languages(texts[README]), languages, set(languages), "language",
                        f"which the game ships ({LINGUAS})", f"which the game does not ship ({LINGUAS})")

    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"shipped lists: the keys ({len(groups | message)} of the window and its message), the options "
          f"({len(spelled)}) and the languages ({len(languages)}) agree with the table both ways")
    return 0


if __name__ == "__main__":
    sys.exit(main())
