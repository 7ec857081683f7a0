#!/usr/bin/env python3
"""The words the game ships against the tests' table of facts.

The README, the manual page, the AppStream metadata and the desktop entry
state facts of the window that a player reads: its texts, the marks' values
and the sums that win, the keys, the outer size; docs/platforms.md and
CONTRIBUTING.md quote the window's texts too. Each statement is a claim
below, written with the fact's name where the value stands. A claim's words
are looked for with any value in the fact's place; every place found must
state the fact's value from this build's table (form-layout.json), so a fact
changed in the program and the table but not in the words fails here with
the file and line that still say the old one. So that none is missed, every
quotation of a window text in these files, and in docs/packaging.md, must
lie within a claim.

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
PLATFORMS = "docs/platforms.md"
CONTRIBUTING = "CONTRIBUTING.md"
# Read for quotations of the window's texts alone, as they hold no claim yet.
QUOTING = ["docs/packaging.md"]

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
    (README, 'each line sum is named by its line ("{lines.tlbrd}: {marks.X}")'),
    (README, 'named by its place and mark ("{cells.2.2.X}", "{cells.1.3.empty}") that plays'),
    (README, "one key a move: {keys.main.1} the top row, {keys.main.2} the middle, "
             "{keys.main.3} the bottom"),
    (PLATFORMS, 'move between "{texts.new_game}" and "{texts.close}"'),
    (PLATFORMS, '"{cells.1.3.empty} push button {keys.cell.1.3}"'),
    (PLATFORMS, '"{texts.o_turn} status bar"'),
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
    (MAN, "the sum shown, such as “{lines.tlbrd}: {marks.X}”,"),
    (MAN, "such as “{cells.1.3.X}” or “{cells.2.2.empty}”;"),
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
    (PLATFORMS, 'named by its place and mark ("{cells.2.2.X}", "{cells.1.3.empty}") whose press'),
    (PLATFORMS, 'the sum shown ("{lines.tlbrd}: {marks.X}"), while'),
    (PLATFORMS, 'the refusal as an alert, "alert {texts.refusal}.", with the'),
    (PLATFORMS, 'action unasked, once: after "{texts.new_game}" the turn;'),
    (PLATFORMS, 'the move and then the new status, "{move.X.2.2} {texts.o_turn}", so the other'),
    (PLATFORMS, 'a win at once, "{move.X.1.3} {texts.x_won}". Orca'),
    (PLATFORMS, 'clicks the focused button instead, "{texts.new_game}" among them: hold'),
    (PLATFORMS, 'can press the focused button, "{texts.new_game}" among them; flat'),
    (CONTRIBUTING, 'a cell\'s accessible name ("{cells.1.3.X}") |'),
    (CONTRIBUTING, 'the accessibility bus, closed by "{texts.close}" with status 0;'),
    (CONTRIBUTING, 'that screen readers read, "{texts.empty}", Qt\'s own'),
    (CONTRIBUTING, 'the texts the window starts with ("{texts.status_design}", the greyed '
                   '{texts.cell_design}, "{sums.row1}"), the'),
    (CONTRIBUTING, 'the pass clicks "{texts.new_game}" until it takes, and'),
]

# A quotation, straight or curly.
QUOTATION = re.compile(r'"([^"]+)"|“([^”]+)”')


def facts(layout):
    """The facts by the names the claims use, as text."""
    f = {f"texts.{k}": v for k, v in layout["texts"].items()}
    accessible = layout["accessible"]
    f["texts.empty"] = accessible["empty"]
    for cell, place in accessible["cell_places"].items():
        for shown in (*layout["marks"], "empty"):
            f[f"cells.{cell[1]}.{cell[3]}.{shown}"] = (
                accessible["described"].replace("%1", place)
                .replace("%2", accessible["empty"] if shown == "empty" else shown))
    for name, label in layout["sum_labels"].items():
        f[f"sums.{name}"] = label["text"]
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


def markdown_lines(source):
    """The lines of a Markdown file without its code, which quotes commands,
    not the window."""
    out, fenced = [], False
    for number, line in enumerate(source.splitlines(), 1):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        out.append(("" if fenced else re.sub(r"`[^`]*`", "", line), number))
    return out


def window_texts(known):
    """The facts that are texts of the window, longest first: what the
    window shows or says, and what screen readers read of it. Not its
    title, which is the game's name wherever the game is named."""
    texts = {value for name, value in known.items()
             if name.split(".")[0] in ("texts", "cells", "lines", "move", "sums")
             and name not in ("texts.window", "texts.move", "texts.cell_design") and len(value) > 2}
    return sorted(texts, key=len, reverse=True)


def unclaimed_quotations(text, where, claimed, texts):
    """Quotations of a window text that no claim covers, as failures."""
    failures = []
    for m in QUOTATION.finditer(text):
        if any(start <= m.start() and m.end() <= end for start, end in claimed):
            continue
        quoted = m.group(1) or m.group(2)
        named = next((t for t in texts if t in quoted), None)
        if named is not None:
            failures.append(f"{where[m.start()]}: quotes the window's text {named!r} in {m.group(0)!r}, "
                            f"which no claim covers: write one in {Path(__file__).name}, so that a "
                            "change of the text finds this quotation")
    return failures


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
            # A value that ends its own sentence ends the claim's too: one
            # full stop, not two.
            if i and part.startswith(".") and known[parts[i - 1]].endswith((".", "!", "?")):
                part = part[1:]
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
    for name in {c[0] for c in CLAIMS} | {q for q in QUOTING if (source_dir / q).exists()}:
        raw = (source_dir / name).read_text(encoding="utf-8")
        lines = groff_text(raw) if name == MAN else markdown_lines(raw) if name.endswith(".md") \
            else plain_lines(raw)
        texts[name] = joined(lines)
    failures = []
    claimed = {name: [] for name in texts}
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
            # The quotation marks around a claim's first or last value belong to it.
            claimed[name].append((match.start() - 1, match.end() + 1))
            if match.group(0) != expected:
                failures.append(f"{name}:{where[match.start()]}: says {match.group(0)!r}, "
                                f"where the facts say {expected!r}")
    for name, (text, where) in texts.items():
        failures += unclaimed_quotations(text, [f"{name}:{line}" for line in where], claimed[name],
                                         window_texts(known))
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"shipped words: {len(CLAIMS)} statements in {len(texts)} files agree with the table")
    return 0


if __name__ == "__main__":
    sys.exit(main())
