#!/usr/bin/python3
"""Plays the real game through the accessibility bus, as a screen reader user
would: finds the window's controls by role and name, presses them with their
press action and reads back what they say. Runs a named scenario and fails
(status 1) at the first step whose outcome differs from the game's rules.

Usage: atspi_game.py SCENARIO
  win         "Start new Game", a refused move (O on X's mark) with its
              message dismissed, then X takes the top row while O answers in
              the middle row: "Player X won" and the board locked. The
              window is left open.
  blocked     opens the refusal message and, while it is open, presses a free
              cell, a taken cell, "Start new Game" and "Close"; then dismisses
              it: nothing may have changed and no second message opened.
  hold        opens the refusal message and leaves it open; prints "open"
              once it is there.
  release     with the message that "hold" opened still the only one open,
              and the window still as "hold" left it, presses its OK: the
              window must then be as before, and answer again.
  won         checks, pressing nothing, that the window shows the game "win"
              plays, won: "Player X won" and the board locked.
  size        prints the width and height of the window's client area.
  status      prints what the status line says, at once.
  close       presses "Close".
"""

import os
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

APP_NAME = "tictactoe"
WINDOW_TITLE = "Tic Tac Toe"
MESSAGE = "You can't move here"
WAIT_S = 10.0
SUM_DESCRIPTIONS = ["Row 1", "Row 2", "Row 3", "Column 1", "Column 2", "Column 3",
                    "Diagonal from top left", "Diagonal from bottom left"]


class Failure(Exception):
    pass


def children(acc):
    """The children that still exist: a closing window's go as they are read."""
    found = []
    for i in range(acc.get_child_count()):
        try:
            child = acc.get_child_at_index(i)
            if child is not None and child.get_role() is not None:
                found.append(child)
        except gi.repository.GLib.Error:
            pass
    return found


def actions(acc):
    try:
        return [Atspi.Action.get_action_name(acc, i) for i in range(Atspi.Action.get_n_actions(acc))]
    except gi.repository.GLib.Error:
        return []


def wait_for(what, probe):
    deadline = time.monotonic() + WAIT_S
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.05)


class Game:
    def __init__(self):
        desktop = Atspi.get_desktop(0)

        # The game's own application: a platform theme can register one more
        # of the same name from the same process (GTK's, toolkit "gtk", empty).
        pid = int(os.environ.get("SESSION_APP_PID") or 0)

        def is_game(app):
            try:
                return app.get_name() == APP_NAME and app.get_toolkit_name() == "Qt" \
                    and (not pid or app.get_process_id() == pid)
            except gi.repository.GLib.Error:
                return False

        self.app = wait_for(f"the application {APP_NAME!r} of toolkit Qt"
                            + (f", process {pid}," if pid else "") + " on the bus",
                            lambda: next((a for a in children(desktop) if is_game(a)), None))
        self.window = wait_for(f"the window {WINDOW_TITLE!r}", lambda: next(
            (w for w in children(self.app) if w.get_name() == WINDOW_TITLE), None))
        controls = children(self.window)
        self.cells = {}
        self.buttons = {}
        self.sums = [None] * 8
        self.status = None
        for c in controls:
            role, name = c.get_role(), c.get_name()
            if role == Atspi.Role.PUSH_BUTTON and name.startswith("Row "):
                place = name.split(":")[0]  # "Row 2, column 3"
                self.cells[(int(place[4]), int(place[-1]))] = c
            elif role == Atspi.Role.PUSH_BUTTON:
                self.buttons[name] = c
            elif role == Atspi.Role.LABEL and c.get_description() in SUM_DESCRIPTIONS:
                self.sums[SUM_DESCRIPTIONS.index(c.get_description())] = c
            elif role == Atspi.Role.LABEL:
                self.status = c
        if len(self.cells) != 9 or None in self.sums or self.status is None \
                or set(self.buttons) != {"Start new Game", "Close"}:
            raise Failure("the window does not show the game's 24 controls: "
                          + ", ".join(f"{c.get_role_name()} {c.get_name()!r}" for c in controls))

    def board(self):
        """The nine marks, row by row, a space for a free cell."""
        marks = ""
        for row in range(1, 4):
            for col in range(1, 4):
                mark = self.cells[(row, col)].get_name().split(": ", 1)[1]
                marks += " " if mark == "empty" else mark
        return marks

    def state(self):
        return {"board": self.board(), "status": self.status.get_name(),
                "sums": [s.get_name() for s in self.sums],
                "pressable": sum("Press" in actions(c) for c in self.cells.values())}

    def messages(self):
        def is_refusal(m):
            try:
                return m.get_role() == Atspi.Role.ALERT and any(
                    c.get_name() == MESSAGE for c in children(m))
            except gi.repository.GLib.Error:
                return False  # closed while being read
        return [m for m in children(self.app) if is_refusal(m)]

    def press(self, acc):
        names = actions(acc)
        if "Press" not in names:
            raise Failure(f"{acc.get_name()!r} offers no press action (offers {names})")
        if not Atspi.Action.do_action(acc, names.index("Press")):
            raise Failure(f"{acc.get_name()!r} refused its press action")

    def expect(self, what, **want):
        def matches():
            s = self.state()
            return all(s[k] == v for k, v in want.items())
        try:
            wait_for(what, matches)
        except Failure:
            raise Failure(f"{what}: expected {want}, window shows {self.state()}") from None
        print(f"ok: {what}")


def open_message(game):
    """A refused move: the top left cell twice."""
    game.press(game.buttons["Start new Game"])
    game.expect("a new game", board=" " * 9, status="Player X's Turn", pressable=9)
    game.press(game.cells[(1, 1)])
    game.expect("X in the top left", board="X" + " " * 8, status="Player O's Turn")
    game.press(game.cells[(1, 1)])
    return wait_for("the refusal message", game.messages)[0]


def dismiss(game, message):
    ok = next((c for c in message_descendants(message) if c.get_name() == "OK"), None)
    if ok is None:
        raise Failure("the message has no OK button")
    game.press(ok)
    wait_for("the message to close", lambda: not game.messages())


def message_descendants(acc):
    for c in children(acc):
        yield c
        yield from message_descendants(c)


def scenario_win(game):
    message = open_message(game)
    dismiss(game, message)
    game.expect("the refused move changed nothing", board="X" + " " * 8, status="Player O's Turn")
    for cell, board in [((2, 1), "X  O     "), ((1, 2), "XX O     "), ((2, 2), "XX OO    ")]:
        game.press(game.cells[cell])
        game.expect(f"a mark in row {cell[0]}, column {cell[1]}", board=board)
    game.press(game.cells[(1, 3)])
    scenario_won(game)


def scenario_blocked(game):
    message = open_message(game)
    before = {k: v for k, v in game.state().items() if k != "pressable"}
    offered = {}
    for name, acc in [("a free cell", game.cells[(3, 3)]), ("a taken cell", game.cells[(1, 1)]),
                      ("Start new Game", game.buttons["Start new Game"]),
                      ("Close", game.buttons["Close"])]:
        # The bridge carries out only the actions a control lists, so a tool
        # can press only what is offered: offering Press is the fault, and
        # the press shows what it would do.
        offered[name] = actions(acc)
        if "Press" in offered[name]:
            game.press(acc)
    # Longer than a button's animated press takes to fire.
    time.sleep(0.5)
    if len(game.messages()) != 1:
        raise Failure(f"{len(game.messages())} messages open after the presses behind it")
    for name, names in offered.items():
        if "Press" in names:
            raise Failure(f"{name} offered Press while the message was open: {names}")
    dismiss(game, message)
    time.sleep(0.3)
    after = {k: v for k, v in game.state().items() if k != "pressable"}
    if after != before or not game.window.get_state_set().contains(Atspi.StateType.SHOWING):
        raise Failure(f"presses behind the message changed the window: {before} -> {after}")
    print("ok: presses behind the message changed nothing")
    game.press(game.cells[(3, 3)])
    game.expect("the window answers again once the message is gone", board="X       O")


def scenario_hold(game):
    open_message(game)
    print("open", flush=True)


def scenario_release(game):
    held = {"board": "X" + " " * 8, "status": "Player O's Turn", "pressable": 0}
    messages = game.messages()
    if len(messages) != 1:
        raise Failure(f"{len(messages)} messages open, expected the one held open")
    game.expect("the window behind the message unchanged", **held)
    dismiss(game, messages[0])
    held["pressable"] = 9
    game.expect("the window unchanged once the message is dismissed", **held)
    game.press(game.cells[(3, 3)])
    game.expect("the window answers again", board="X       O")


def scenario_won(game):
    game.expect("the window shows X's win in the top row", board="XXXOO    ", status="Player X won",
                sums=["12", "-6", "0", "1", "1", "4", "1", "1"], pressable=0)


def scenario_size(game):
    extents = game.window.get_extents(Atspi.CoordType.WINDOW)
    print(extents.width, extents.height)


def scenario_status(game):
    print(game.status.get_name())


def scenario_close(game):
    game.press(game.buttons["Close"])
    print("ok: pressed Close")


SCENARIOS = {"win": scenario_win, "blocked": scenario_blocked, "hold": scenario_hold,
             "release": scenario_release, "won": scenario_won, "size": scenario_size,
             "status": scenario_status, "close": scenario_close}


def main():
    if len(sys.argv) != 2 or sys.argv[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        SCENARIOS[sys.argv[1]](Game())
    except (Failure, gi.repository.GLib.Error) as failure:
        print(f"atspi_game {sys.argv[1]}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
