"""The designed window as the tests know it, from the export the build writes
of ui/tests/FormLayout.h and the tests' rules model (form-layout.json in the
build tree: TICTACTOE_BUILD_DIR, which CTest sets, or build/default), with
its texts in English or, given a language, as the program's catalog for it
(po/program/tictactoe_LANG.ts) translates them.

Run as a script, it prints the texts for the shell library (build_language
in shell/lib.sh): form_layout.py shell-texts LANGUAGE"""

import json
import os
import sys
from xml.etree import ElementTree

_HERE = os.path.dirname(os.path.abspath(__file__))
_BUILD = os.environ.get("TICTACTOE_BUILD_DIR") or os.path.join(_HERE, "..", "build", "default")
_CATALOGS = os.path.join(_HERE, "..", "po", "program")

# The design's placeholders, shown before the first game, are never
# translated; every other text is the window's own (its form's context).
_PLACEHOLDERS = {"status_design", "cell_design"}
_FORM = "TForm1"
# What screen readers read of a cell or a sum: its place or line, and what
# it shows (toolkit/Accessibility.cpp).
_ACCESSIBILITY = "Accessibility"


def load(language=None):
    path = os.path.join(_BUILD, "form-layout.json")
    try:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
    except FileNotFoundError:
        cache = os.path.join(_BUILD, "CMakeCache.txt")
        if not os.path.exists(cache):
            why = f"no build in {_BUILD}"
        elif "BUILD_TESTING:BOOL=ON\n" not in open(cache, encoding="utf-8").read():
            why = f"the build in {_BUILD} has no tests"
        else:
            why = f"{path} is missing: the last build failed or stopped before it"
        raise SystemExit(f"{why} (make build-tests builds it with its tests, saying what fails)") from None
    return Layout(data, Catalog(language) if language else None)


class Catalog:
    """The translations of one of the program's catalogs, by context and
    English text. A text it does not translate is an error, not English:
    the window would show it in English."""

    def __init__(self, language):
        self.path = os.path.join(_CATALOGS, f"tictactoe_{language}.ts")
        try:
            root = ElementTree.parse(self.path).getroot()
        except FileNotFoundError:
            raise SystemExit(f"no catalog for {language!r}: {self.path} is missing") from None
        self.translations = {}
        for context in root.iter("context"):
            name = context.findtext("name")
            for message in context.iter("message"):
                translation = message.find("translation")
                if translation is not None and translation.text \
                        and translation.get("type") not in ("unfinished", "obsolete", "vanished"):
                    self.translations[(name, message.findtext("source"))] = translation.text

    def tr(self, context, text):
        try:
            return self.translations[(context, text)]
        except KeyError:
            raise SystemExit(f"{self.path} has no finished translation of {text!r} "
                             f"(context {context})") from None


class _English:
    @staticmethod
    def tr(_context, text):
        return text


class Layout:
    def __init__(self, data, catalog=None):
        self.catalog = catalog or _English()
        self.controls = {name: tuple(rect) for name, rect in data["controls"].items()}
        self.texts = {name: text if name in _PLACEHOLDERS else self.catalog.tr(_FORM, text)
                      for name, text in data["texts"].items()}
        self.contrast = data["contrast"]
        # How long the computer, as the other player, waits before its move.
        self.reply_delay = data["reply_delay_ms"] / 1000
        self.marks = data["marks"]
        # The digit that plays a cell, by its name ("r2c3"): "main_row", "keypad".
        self.keys = data["keys"]
        self.lines = [[tuple(cell) for cell in line["cells"]] for line in data["lines"]]
        # What each line is called, as its sum label's description says it,
        # in the order of the sums.
        self.line_names = [self.catalog.tr(_FORM, data["sum_labels"][line["name"]]["line"])
                           for line in data["lines"]]
        accessible = data["accessible"]
        self._places = accessible["cell_places"]
        self.empty = self.catalog.tr(_ACCESSIBILITY, accessible["empty"])
        self.ok = self.catalog.tr("QPlatformTheme", accessible["ok"])
        self._named = self.catalog.tr(_ACCESSIBILITY, accessible["described"])
        self._outcomes = {}

    def role(self, name):
        """A role's name as Qt's accessibility bridge gives screen readers it
        ("push button"), in the catalog's language."""
        return self.catalog.tr("QSpiAccessibleBridge", name)

    def place(self, row, col):
        """A cell's place, as its accessible description says it."""
        return self.catalog.tr(_FORM, self._places[f"r{row}c{col}"])

    def named(self, what, shown):
        """The accessible name of a cell or sum: its place or line, and what it
        shows (a free cell shows nothing and is read as empty)."""
        return self._named.replace("%1", what).replace("%2", shown.strip() or self.empty)

    def shown(self, what, name):
        """What a cell or sum named so shows, " " for a free cell; None for a
        name not of that form."""
        head, _, tail = self._named.partition("%2")
        head = head.replace("%1", what)
        if not (name.startswith(head) and name.endswith(tail)):
            return None
        shown = name[len(head):len(name) - len(tail)]
        return " " if shown == self.empty else shown

    def move(self, mark, row, col):
        """What the game says of a move before the new status."""
        return self.texts["move"].replace("%1", mark).replace("%2", str(row)).replace("%3", str(col))

    def main_row_key(self, row, col):
        """The main row's digit that plays the cell, as a key name."""
        return str(self.keys[f"r{row}c{col}"]["main_row"])

    def sums(self, board):
        """The eight line sums the labels show for a board of nine characters,
        row by row, in the order the game reports them."""
        def value(row, col):
            return self.marks.get(board[(row - 1) * 3 + col - 1], 0)
        return [str(sum(value(row, col) for row, col in line)) for line in self.lines]

    # The tests' rules model (tests/model/RulesModel.h) on a board of nine
    # characters, row by row: X opens, so X is to move when the marks are
    # even.

    @staticmethod
    def mover(board):
        return "X" if board.count("X") == board.count("O") else "O"

    @staticmethod
    def free(board):
        """The free cells, (row, col) row by row."""
        return [(row, col) for row in range(1, 4) for col in range(1, 4) if board[(row - 1) * 3 + col - 1] == " "]

    @staticmethod
    def placed(board, row, col, mark):
        """The board with the mark in the cell."""
        i = (row - 1) * 3 + col - 1
        return board[:i] + mark + board[i + 1:]

    def winner(self, board):
        """The mark with three in a line, or None."""
        for line in self.lines:
            marks = {board[(row - 1) * 3 + col - 1] for row, col in line}
            if len(marks) == 1 and marks != {" "}:
                return marks.pop()
        return None

    def outcome(self, board):
        """What the side to move gets from here with best play by both
        sides: 1 a win, 0 a draw, -1 a loss; by trying every line of play to
        its end (the model's Outcome)."""
        if board not in self._outcomes:
            if self.winner(board):
                best = -1  # the line is the last mover's
            else:
                mover = self.mover(board)
                best = max((-self.outcome(self.placed(board, row, col, mover)) for row, col in self.free(board)),
                           default=0)
            self._outcomes[board] = best
        return self._outcomes[board]


def _shell_quoted(text):
    return "'" + text.replace("'", "'\\''") + "'"


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "shell-texts":
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    for key, value in load(sys.argv[2]).texts.items():
        print(f"TICTACTOE_TEXTS[{key}]={_shell_quoted(value)}")
