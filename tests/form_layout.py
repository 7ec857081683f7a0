"""The designed window as the tests know it, from the export the build writes
of ui/tests/FormLayout.h and the tests' rules model (form-layout.json in the
build tree: TICTACTOE_BUILD_DIR, which CTest sets, or build/default)."""

import json
import os

_BUILD = os.environ.get("TICTACTOE_BUILD_DIR") or os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "..", "build", "default")


def load():
    path = os.path.join(_BUILD, "form-layout.json")
    try:
        with open(path, encoding="utf-8") as f:
            return Layout(json.load(f))
    except FileNotFoundError:
        cache = os.path.join(_BUILD, "CMakeCache.txt")
        if not os.path.exists(cache):
            why = f"no build in {_BUILD}"
        elif "BUILD_TESTING:BOOL=ON\n" not in open(cache, encoding="utf-8").read():
            why = f"the build in {_BUILD} has no tests"
        else:
            why = f"{path} is missing: the last build failed or stopped before it"
        raise SystemExit(f"{why} (make build-tests builds it with its tests, saying what fails)") from None


class Layout:
    def __init__(self, data):
        self.controls = {name: tuple(rect) for name, rect in data["controls"].items()}
        self.texts = data["texts"]
        self.contrast = data["contrast"]
        self.marks = data["marks"]
        # The digit that plays a cell, by its name ("r2c3"): "main_row", "keypad".
        self.keys = data["keys"]
        self.lines = [[tuple(cell) for cell in line["cells"]] for line in data["lines"]]
        # What each line is called, as its sum label's description says it,
        # in the order of the sums.
        self.line_names = [data["sum_labels"][line["name"]]["line"] for line in data["lines"]]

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
