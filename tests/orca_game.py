#!/usr/bin/python3
"""Plays a whole game with the real Orca screen reader, by Orca's own keys, as
a blind player would: Space on the focused "Start new Game", and each cell
found in flat review and clicked there with KP_Divide. Reads what Orca would
have said from its debug log and the board from the accessibility bus, and
fails (status 1) at the first step that differs:

- every press on a free cell makes one move, and the one press on a taken
  cell one refusal, spoken as an alert;
- the status line reads through Orca's status-bar command (Insert+KP_Enter
  twice), and flat review names each sum's line;
- where the toolkit announces (ANNOUNCES=1), the new status is spoken
  unasked after "Start new Game" and after every move, the win included.

Usage: orca_game.py LOG ANNOUNCES
"""

import os
import re
import subprocess
import sys
import time

from atspi_game import WINDOW_TITLE, Failure, Game, wait_for

SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'\s*[\[{]")
# Orca can take seconds over one command: its synthesised click waits on the
# accessibility registry.
WAIT_S = 20.0
# How long Orca's log must stand still for Orca to count as idle.
QUIET_S = 0.2
# X takes the first column; X's second press is on its own mark and is
# refused. The refused press is on another cell than the press before it:
# asked to click where the pointer already is, the accessibility registry
# takes seconds over it (Orca 43), and Orca then at times passes over the
# alert. Only the first and last columns are played: flat review reaches
# them from a line's start and end, where the middle would take arrow keys,
# which the toolkit can hand to the window when Orca is slow to claim them.
MOVES = [((1, 1), "X        ", "Player O's Turn"), ((1, 3), "X O      ", "Player X's Turn"),
         ((1, 1), None, None), ((2, 1), "X OX     ", "Player O's Turn"),
         ((3, 3), "X OX    O", "Player X's Turn"), ((3, 1), "X OX  X O", "Player X won")]
REFUSAL = "You can't move here"
# A synthesised click that keeps Orca waiting this long has stalled.
STALL_S = 2.0
# The keys are sent as a keyboard sends them: by the keycodes of Xvfb's
# (evdev) keyboard, with no modifier the sender adds by itself (by keysym,
# xdotool sends KP_Divide with Alt under xkb-data 2.48), each held about
# 0.1 s. Orca 51 handles a press after the fact, and takes a flat-review key
# whose release it has seen by then for stale: it rebuilds flat review at
# the focus, and KP_Divide presses the focused button. Where its log says
# when it handles a press, a key is held until then, as a player holds a key
# on a slow machine, but never as long as X's auto-repeat delay.
KEYCODES = {"space": 65, "KP_Home": 79, "KP_Page_Up": 81, "KP_Subtract": 82, "KP_Begin": 84,
            "KP_End": 87, "KP_Enter": 104, "KP_Divide": 106, "Insert": 118}
HOLD_S = 0.1
HOLD_MAX_S = 0.5
HANDLES = "HANDLE ATSPI_KEY_PRESSED_EVENT:"
# Flat review's top line: the status line, or from Orca 51 on the window's
# title, with the status line next.
TOP = rf"^(Player .('s Turn| won)\b|{re.escape(WINDOW_TITLE)}$)"


class Orca:
    """Orca's debug log, read as it grows, and the keys it listens to."""

    def __init__(self, path):
        self.path = path
        self.seen = 0
        self.tells_handling = False

    def lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as log:
            return log.read().splitlines()

    def spoken(self, since=0):
        found = []
        for line in self.lines()[since:]:
            m = SPOKEN.search(line)
            if m:
                found.append(m.group(1).strip())
        return found

    def settle(self):
        """Waits for Orca to be idle: its log stops growing for a moment."""
        deadline = time.monotonic() + WAIT_S
        count, since = len(self.lines()), time.monotonic()
        while time.monotonic() - since < QUIET_S:
            if time.monotonic() > deadline:
                raise Failure("Orca never fell quiet")
            time.sleep(0.02)
            now = len(self.lines())
            if now != count:
                count, since = now, time.monotonic()

    def key(self, *keys):
        """Sends the keys once Orca is idle. The toolkit hands a key to the
        window itself when the screen reader is slow to claim it, so a key
        sent while Orca is busy could reach the game instead."""
        self.settle()
        self.seen = len(self.lines())
        for combo in keys:
            names = combo.split("+")
            codes = [str(KEYCODES[k]) for k in names]
            start = os.path.getsize(self.path)
            subprocess.run(["xdotool", "keydown", "+".join(codes)], check=True)
            time.sleep(HOLD_S)
            handled = f"{HANDLES}'{names[-1]}'"
            deadline = time.monotonic() + HOLD_MAX_S - HOLD_S
            while self.tells_handling and handled not in self.since(start) \
                    and time.monotonic() < deadline:
                time.sleep(0.01)
            subprocess.run(["xdotool", "keyup", "+".join(reversed(codes))], check=True)
            self.tells_handling = self.tells_handling or HANDLES in self.since(start)

    def since(self, offset):
        """What the log gained past the byte offset."""
        with open(self.path, "rb") as log:
            log.seek(offset)
            return log.read().decode("utf-8", errors="replace")

    def hear(self, what, pattern):
        """Waits for speech since the last keys that matches pattern."""
        regex = re.compile(pattern)
        try:
            said = wait_for(what, lambda: next(
                (s for s in self.spoken(self.seen) if regex.search(s)), None), seconds=WAIT_S)
        except Failure:
            raise Failure(f"{what}: Orca said {self.spoken(self.seen)}") from None
        print(f"ok: {what}: {said!r}")
        return said

    def logged(self, pattern):
        regex = re.compile(pattern)
        return [line for line in self.lines()[self.seen:] if regex.search(line)]


def go_to_cell(orca, row, col):
    """Flat review, freshly taken, on the given cell."""
    orca.key("KP_Subtract")
    orca.hear("flat review", r"^Entering flat review")
    orca.key("Insert+KP_Home")
    orca.hear("the top of the window", TOP)
    line = None
    for _ in range(8):
        orca.key("KP_Page_Up")
        line = orca.hear("the next line", r".")
        if line.startswith(f"Row {row}, column 1: "):
            break
    else:
        raise Failure(f"no line of flat review holds row {row}; the last read {line!r}")
    if col == 3:
        orca.key("Insert+KP_End")
        orca.hear("the end of the line", r".")
    orca.key("Insert+KP_Begin")
    orca.hear(f"row {row}, column {col} under review", rf"^Row {row}, column {col}: ")


def registry_stalled(orca):
    """Whether a click Orca synthesised since its last keys kept it waiting
    on the accessibility registry for seconds, as Orca 43's click that opens
    a window can."""
    def seconds(line):
        h, m, sec = line.split(" - ", 1)[0].split(":")
        return int(h) * 3600 + int(m) * 60 + float(sec)
    marks = orca.logged(r"EVENT SYNTHESIZER: (Generating|Mouse coordinates)")
    return any("Generating" in a and seconds(b) - seconds(a) >= STALL_S
               for a, b in zip(marks, marks[1:]))


def leave_review(orca):
    orca.key("KP_Subtract")
    orca.hear("flat review left", r"^Leaving flat review")


def play(orca, game, announces):
    orca.hear("the window with the focus on its first button", r"Start new Game")
    orca.key("space")
    game.expect("a new game", board=" " * 9, status="Player X's Turn")
    if announces:
        orca.hear("the turn, unasked", r"^Player X's Turn$")
    orca.key("Insert+KP_Enter", "Insert+KP_Enter")
    orca.hear("the status bar", r"^Player X's Turn status ?bar")

    refusals = 0
    for (row, col), board, status in MOVES:
        go_to_cell(orca, row, col)
        orca.key("KP_Divide")
        if board is None:
            try:
                orca.hear("the refusal", REFUSAL)
            except Failure:
                # Orca 43's own race, not the game's: the message is open and
                # Orca is on its OK, but Orca passed over the alert while its
                # click waited on the registry.
                if not (registry_stalled(orca) and len(game.messages()) == 1):
                    raise
                print("note: the registry took seconds over Orca's click and Orca passed over "
                      f"the alert; it said {orca.spoken(orca.seen)}")
            else:
                if not any("alert" in s.lower() for s in orca.spoken(orca.seen)):
                    raise Failure(f"the refusal was not spoken as an alert: {orca.spoken(orca.seen)}")
                refusals += 1
            # The message's OK has the focus; once it is gone, Orca is back
            # in the window.
            orca.key("space")
            wait_for("the message to close", lambda: not game.messages())
            orca.hear("the window again", r"Tic Tac Toe|Start new Game")
            continue
        game.expect(f"X or O in row {row}, column {col}", board=board, status=status)
        if announces:
            orca.hear("the new status, unasked", f"^{status}$")
        # Orca is done with the click once it answers the next key; any
        # second click it made would have reached the window by then.
        leave_review(orca)
        if game.messages():
            raise Failure(f"one press on row {row}, column {col} also opened the refusal")
        game.expect(f"one move only for row {row}, column {col}", board=board)

    game.expect("X wins the first column", board="X OX  X O", status="Player X won")
    spoken = orca.spoken()
    if sum(REFUSAL in s for s in spoken) != refusals:
        raise Failure(f"{sum(REFUSAL in s for s in spoken)} refusals spoken, expected {refusals}")

    # Flat review reads each sum with its line.
    orca.key("KP_Subtract")
    orca.hear("flat review", r"^Entering flat review")
    orca.key("Insert+KP_Home")
    orca.hear("the top of the window", TOP)
    lines = []
    for _ in range(8):
        orca.key("KP_Page_Up")
        lines.append(orca.hear("the next line", r"."))
    review = " ".join(lines)
    for line, total in [("Column 1", "12"), ("Column 3", "-6"), ("Row 2", "4"),
                        ("Diagonal from top left", "1")]:
        if f"{line}: {total}" not in review:
            raise Failure(f"flat review does not read {line}: {total}; it read {lines}")
    print("ok: flat review reads the sums by their lines")
    leave_review(orca)


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    orca = Orca(sys.argv[1])
    try:
        play(orca, Game(), sys.argv[2] == "1")
    except Failure as failure:
        print(f"orca_game: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
