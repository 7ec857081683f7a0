#!/usr/bin/env python3
"""The words the game ships against the tests' table of facts.

The README, the manual page, the AppStream metadata and the desktop entry
state facts of the window that a player reads: its texts, the marks' values
and the sums that win, the keys, the outer size. Each statement is a claim
below, written with the fact's name where the value stands. A claim's words
are looked for with any value in the fact's place; every place found must
state the fact's value from this build's table (form-layout.json), so a fact
changed in the program and the table but not in the words fails here with
the file and line that still say the old one.

Usage: shipped_words.py SOURCE_DIR FORM_LAYOUT_JSON
"""

import json
import re
import sys
from pathlib import Path

README = "README.md"
MAN = "data/tictactoe.6.in"
METAINFO = "data/tictactoe.metainfo.xml.in"
DESKTOP = "data/tictactoe.desktop.in"

# (file, claim): a claim is a phrase of the file, whitespace-insensitive,
# with {fact} where the file states a fact. A claim begins and ends with
# words of its own, so that it is found only where it stands.
CLAIMS = [
    (README, 'lock the board until "{texts.new_game}"'),
    (README, "(X counts {marks.X}, O counts {marks.O}), so {wins.X} is a line of X and "
             "{wins.O} a line of O"),
    (README, "as on a telephone's keypad: {keys.main.1} the top row, {keys.main.2} the middle, "
             "{keys.main.3} the bottom"),
    (README, "the cell in the key's own place: {keys.keypad.1} the top row, "
             "{keys.keypad.3} the bottom"),
    (README, 'move the focus between "{texts.new_game}" (focused when the window opens) '
             'and "{texts.close}"'),
    (README, '("{lines.tlbrd}: 4")'),
    (README, "one key a move: {keys.main.1} the top row, {keys.main.2} the middle, "
             "{keys.main.3} the bottom"),
    (README, 'move between "{texts.new_game}" and "{texts.close}"'),
    (README, '"Row 1, column 3: empty push button {keys.cell.1.3}"'),
    (README, '"{texts.o_turn} status bar"'),
    (README, '"alert {texts.refusal}."'),
    (README, 'the move and then the new status, "{move.X.2.2} {texts.o_turn}", and a win at '
             'once, "{move.X.1.3} {texts.x_won}";'),
    (README, 'the board takes no move, and "{texts.new_game}" starts afresh.'),
    (README, "Its outer size is {frame.size}."),
    (README, "Under X11 it opens at {frame.place} as designed"),
    (MAN, "the two buttons {texts.new_game} and {texts.close}."),
    (MAN, "Press {texts.new_game} to begin"),
    (MAN, "refused with the message “{texts.refusal}”"),
    (MAN, "the status line says “{texts.x_won}” or “{texts.o_won}”"),
    (MAN, "locked until the next {texts.new_game}."),
    (MAN, "every further click on it is refused, and {texts.new_game} clears it."),
    (MAN, "count an X as {marks.X} and an O as {marks.O}, so a line of three X adds up to "
          "{wins.X} and a line of three O to {wins.O}."),
    (MAN, "a line of three O to {wins.O}. {texts.close} or the window's close box ends the game."),
    (MAN, "as on a telephone's keypad: {keys.main.1} the top row, {keys.main.2} the middle row, "
          "{keys.main.3} the bottom row."),
    (MAN, "with Num Lock on, the cell in the key's own place: {keys.keypad.1} the top row, "
          "{keys.keypad.3} the bottom row."),
    (MAN, "between the two buttons; {texts.new_game} has the focus"),
    (MAN, "such as “{lines.tlbrd}: 4”"),
    (MAN, "by its mark and place and then the new status, such as “{move.X.2.2} {texts.o_turn}”"),
    (MAN, "and {texts.new_game} by the turn."),
    (MAN, "the window was closed with {texts.close} or its close box, or"),
    (MAN, "and brings no refusal; {texts.new_game} drops the move the computer has yet to make"),
    (MAN, "the computer opens every game, half a second after {texts.new_game}."),
    (METAINFO, "<name>{texts.window}</name> <summary>"),
    (METAINFO, "with X counting {marks.X} and O counting {marks.O}, so a line of three X adds up "
               "to {wins.X} and a line of three O to {wins.O}."),
    (METAINFO, "play the cells, {keys.main.1} along the top row, and on the numeric keypad each "
               "key plays the cell in its own place, {keys.keypad.1} the top row."),
    (DESKTOP, "Name={texts.window} GenericName="),
]


def facts(layout):
    """The facts by the names the claims use, as text."""
    f = {f"texts.{k}": v for k, v in layout["texts"].items()}
    for mark, value in layout["marks"].items():
        f[f"marks.{mark}"] = str(value)
        f[f"wins.{mark}"] = str(3 * value)
    for name, label in layout["sum_labels"].items():
        f[f"lines.{name}"] = label["line"]
    x, y, w, h = layout["outer_frame"]
    f["frame.size"] = f"{w}x{h}"
    f["frame.place"] = f"{x},{y}"
    move = layout["texts"]["move"]
    for mark in layout["marks"]:
        for row in (1, 2, 3):
            for col in (1, 2, 3):
                f[f"move.{mark}.{row}.{col}"] = (
                    move.replace("%1", mark).replace("%2", str(row)).replace("%3", str(col)))
    keys = layout["keys"]
    for how, name in (("main", "main_row"), ("keypad", "keypad")):
        # The digits of each row of cells, left to right.
        for row in (1, 2, 3):
            f[f"keys.{how}.{row}"] = " ".join(str(keys[f"r{row}c{col}"][name]) for col in (1, 2, 3))
    for cell, key in keys.items():
        f[f"keys.cell.{cell[1]}.{cell[3]}"] = str(key["main_row"])
    return f


def groff_text(source):
    """What a reader of the page sees, near enough to match phrases in: the
    requests' words without their macros and quotes, the escapes as the
    characters they stand for. Returns (text, line) pairs."""
    escapes = {r"\-": "-", r"\(aq": "'", r"\(lq": "“", r"\(rq": "”", r"\fR": "", r"\fB": "",
               r"\fI": ""}
    out = []
    for number, line in enumerate(source.splitlines(), 1):
        if line.startswith(('.\\"', "'\\\"")):
            continue
        request = re.match(r"\.([A-Z]{1,2})\s*(.*)", line)
        if request:
            macro, rest = request.groups()
            args = [a[1:-1] if a.startswith('"') else a
                    for a in re.findall(r'"[^"]*"|\S+', rest)]
            # The alternating-font macros join their arguments.
            line = ("" if len(macro) == 2 and macro != "TP" else " ").join(args)
            if macro in ("TH", "SH"):
                line = ""
        for escape, char in escapes.items():
            line = line.replace(escape, char)
        out.append((line, number))
    return out


def plain_lines(source):
    return [(line, number) for number, line in enumerate(source.splitlines(), 1)]


def joined(lines):
    """The lines as one whitespace-collapsed text, and for each character the
    line it came from."""
    text, where = [], []
    for line, number in lines:
        for word in line.split():
            if text:
                text.append(" ")
                where.append(number)
            text.append(word)
            where.extend([number] * len(word))
    return "".join(text), where


def claim_patterns(claim, known):
    """The claim as it should read, and as a pattern that finds it with any
    value where a fact stands."""
    parts = re.split(r"\{([^}]+)\}", claim)
    if not parts[0].strip() or not parts[-1].strip():
        raise ValueError("begins or ends with a fact")
    expected, loose = [], []
    for i, part in enumerate(parts):
        if i % 2 == 0:
            expected.append(part)
            loose.append(r"\s*".join(re.escape(w) if w != " " else r"\s+"
                                     for w in re.split(r"(\s+)", part) if w))
        else:
            if part not in known:
                raise KeyError(part)
            expected.append(known[part])
            # A value never spans a quotation, a markup tag or a table cell.
            loose.append(r"""[^"“”<>|]{1,80}?""")
    return " ".join("".join(expected).split()), re.compile("".join(loose))


def main():
    source_dir, layout_file = Path(sys.argv[1]), Path(sys.argv[2])
    known = facts(json.loads(layout_file.read_text(encoding="utf-8")))
    texts = {}
    for name in {c[0] for c in CLAIMS}:
        raw = (source_dir / name).read_text(encoding="utf-8")
        texts[name] = joined(groff_text(raw) if name == MAN else plain_lines(raw))
    failures = []
    for name, claim in CLAIMS:
        try:
            expected, loose = claim_patterns(claim, known)
        except KeyError as missing:
            failures.append(f"{name}: the claim {claim!r} names {missing}, which the table "
                            "does not have")
            continue
        except ValueError as why:
            failures.append(f"{name}: the claim {claim!r} {why}")
            continue
        text, where = texts[name]
        found = list(loose.finditer(text))
        if not found:
            failures.append(f"{name}: no longer says {expected!r} (nor the same words with "
                            "another value): state it again, or change its claim in "
                            f"{Path(__file__).name}")
        for match in found:
            if match.group(0) != expected:
                failures.append(f"{name}:{where[match.start()]}: says {match.group(0)!r}, "
                                f"where the facts say {expected!r}")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"shipped words: {len(CLAIMS)} statements in {len(texts)} files agree with the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
