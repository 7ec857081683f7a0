#!/usr/bin/python3
"""Plays the real game through the accessibility bus, as a screen reader user
would: finds the window's controls by role and name, presses them with their
press action and reads back what they say. Runs a named scenario and fails
(status 1) at the first step whose outcome differs from the game's rules.

Usage: atspi_game.py [--language LANG] SCENARIO
  With a language, every text the window shows or reads is expected as the
  program's catalog for it translates it (the program started in it).
  win         a new game, a refused move (O on X's mark) with its message
              dismissed, then X takes the top row while O answers in the
              middle row: X's win on the status line, the line sums of the
              tests' rules model, and the board locked. The window is left
              open.
  won         the same win without the refused move, waiting only for the
              board to lock; for tests that look at a won board.
  blocked     opens the refusal message and, while it is open, presses a free
              cell, a taken cell and the two buttons; then dismisses
              it: nothing may have changed and no second message opened.
  hold        opens the refusal message and leaves it open; prints "open"
              once it is there.
  release     with the message that "hold" opened still the only one open,
              and the window still as "hold" left it, presses its OK: the
              window must then be as before, and answer again.
  shows-won   checks, pressing nothing, that the window shows the game "win"
              plays, won: X's win on the status line and the board locked.
  size        prints the width and height of the window's client area.
  status      prints what the status line says, at once.
  close       presses the close button.
  show        prints what the window shows, as BOARD|STATUS|MESSAGES: the
              nine marks row by row, the status line and the text of each
              message open, joined by " + " ("X   O    |" and X's turn with
              none open, followed by the refusal with the refusal open).
"""

import os
import sys
import time
import warnings

import gi

import form_layout

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)

APP_NAME = "tictactoe"
WAIT_S = 10.0


# The client library names the standard roles itself, in the client's own
# language, from at-spi2-core 2.50 on (Debian 13), which also renamed the
# push button "button"; before, it asked the application, which answers in
# the game's language from the game's catalog.
APPLICATION_NAMES_ROLES = Atspi.role_get_name(Atspi.Role.PUSH_BUTTON) == "push button"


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


def wait_for(what, probe, seen=None, seconds=WAIT_S):
    """Waits for probe() to give something true; on timeout says what it
    waited for and, where seen is given, what there was instead."""
    deadline = time.monotonic() + seconds
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            instead = f"; found instead: {seen()}" if seen is not None else ""
            raise Failure(f"waited {seconds:.0f} s for {what}{instead}")
        time.sleep(0.05)


def texts_in(acc):
    """The names of an accessible and of everything under it."""
    return [t for t in [acc.get_name(), *(d.get_name() for d in message_descendants(acc))] if t]


class Game:
    def __init__(self, layout):
        self.layout = layout
        self.texts = layout.texts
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

        def applications():
            try:
                return [f"{a.get_name()!r} ({a.get_toolkit_name()}, process {a.get_process_id()})"
                        for a in children(desktop)]
            except gi.repository.GLib.Error:
                return "(changing while read)"

        self.app = wait_for(f"the application {APP_NAME!r} of toolkit Qt"
                            + (f", process {pid}," if pid else "") + " on the bus",
                            lambda: next((a for a in children(desktop) if is_game(a)), None), applications)
        self.window = wait_for(f"the window {self.texts['window']!r}", lambda: next(
            (w for w in children(self.app) if w.get_name() == self.texts["window"]), None),
            lambda: [f"{w.get_role_name()} {w.get_name()!r}" for w in children(self.app)])
        controls = children(self.window)
        places = {layout.place(row, col): (row, col) for row in range(1, 4) for col in range(1, 4)}
        self.cells = {}
        self.buttons = {}
        self.sums = [None] * 8
        self.status = None
        for c in controls:
            role, name, description = c.get_role(), c.get_name(), c.get_description()
            if role == Atspi.Role.PUSH_BUTTON and description in places:
                self.cells[places[description]] = c
            elif role == Atspi.Role.PUSH_BUTTON:
                self.buttons[name] = c
            elif role == Atspi.Role.LABEL and description in layout.line_names:
                self.sums[layout.line_names.index(description)] = c
            elif role == Atspi.Role.STATUS_BAR:
                self.status = c
        missing = self.missing()
        if missing:
            raise Failure("the window's controls are not the table's: " + "; ".join(missing))
        # The role a screen reader speaks with each control, in the window's
        # language ("Neues Spiel Knopf").
        roles = [("the window", self.window, "frame"), ("the status line", self.status, "status bar")]
        roles += [(f"the cell {place}", c, "push button") for place, c in sorted(self.cells.items())]
        roles += [(f"the button {name!r}", b, "push button") for name, b in self.buttons.items()]
        roles += [(f"the sum {line!r}", s, "label") for line, s in zip(layout.line_names, self.sums)]
        wrong = [f"{what} is a {acc.get_localized_role_name()!r}, not a {layout.role(role)!r}"
                 for what, acc, role in roles if acc.get_localized_role_name() != layout.role(role)]
        if wrong and APPLICATION_NAMES_ROLES:
            raise Failure("the roles a screen reader speaks are not the window's language's: " + "; ".join(wrong))

    def missing(self):
        """What the window lacks of the table's controls, each with what it
        has in its place."""
        missing = []
        buttons = ", ".join(repr(b) for b in self.buttons) or "none"
        for key in ("new_game", "close"):
            if self.texts[key] not in self.buttons:
                missing.append(f"no button {self.texts[key]!r} (the table's {key!r} text); its buttons: {buttons}")
        if len(self.cells) != 9:
            missing.append(f"{len(self.cells)} cells named by their places, not 9")
        for line, label in zip(self.layout.line_names, self.sums):
            if label is None:
                missing.append(f"no sum label described as {line!r}")
        if self.status is None:
            missing.append("no status bar")
        return missing

    def board(self):
        """The nine marks, row by row, a space for a free cell, as the cells'
        names read them: each its place and what it shows."""
        marks = ""
        for (row, col), cell in sorted(self.cells.items()):
            name = cell.get_name()
            mark = self.layout.shown(self.layout.place(row, col), name)
            if mark not in ("X", "O", " "):
                raise Failure(f"a cell is named {name!r}, not as its place and mark: "
                              f"{self.layout.named(self.layout.place(row, col), 'X')!r} or "
                              f"{self.layout.named(self.layout.place(row, col), ' ')!r}")
            marks += mark
        return marks

    def state(self):
        return {"board": self.board(), "status": self.status.get_name(),
                # Named "Row 1: 4", by the line and the sum shown.
                "sums": [self.layout.shown(line, s.get_name())
                         for line, s in zip(self.layout.line_names, self.sums)],
                "pressable": sum("Press" in actions(c) for c in self.cells.values())}

    def windows(self):
        """What the application shows besides the game window: each window's
        role and texts, for saying what was there instead."""
        try:
            return [f"{w.get_role_name()} {texts_in(w)}" for w in children(self.app)
                    if w.get_name() != self.texts["window"]]
        except gi.repository.GLib.Error:
            return "(changing while read)"

    def alerts(self):
        """The messages open, whatever they say, each with its text."""
        found = []
        for m in children(self.app):
            try:
                if m.get_role() == Atspi.Role.ALERT:
                    found.append((m, " ".join(c.get_name() for c in children(m)
                                              if c.get_role() == Atspi.Role.LABEL and c.get_name())))
            except gi.repository.GLib.Error:
                pass  # closed while being read
        return found

    def messages(self):
        """The refusal messages open: those that say the table's text."""
        return [m for m, text in self.alerts() if text == self.texts["refusal"]]

    def open_texts(self):
        """What the messages open say, for a failure that counts them."""
        return "; ".join(repr(text) for _, text in self.alerts()) or "none"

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
            raise Failure(f"waited {WAIT_S:.0f} s for {what}: expected {want}, "
                          f"window shows {self.state()}") from None
        print(f"ok: {what}")

    def wait_for_message(self):
        return wait_for(f"the refusal message {self.texts['refusal']!r}", self.messages,
                        self.windows)[0]


def new_game(game):
    game.press(game.buttons[game.texts["new_game"]])
    game.expect("a new game", board=" " * 9, status=game.texts["x_turn"], pressable=9)


def open_message(game):
    """A refused move: the top left cell twice."""
    new_game(game)
    game.press(game.cells[(1, 1)])
    game.expect("X in the top left", board="X" + " " * 8, status=game.texts["o_turn"])
    game.press(game.cells[(1, 1)])
    return game.wait_for_message()


def dismiss(game, message):
    role = game.layout.role("alert message")
    if message.get_localized_role_name() != role and APPLICATION_NAMES_ROLES:
        raise Failure(f"the message is a {message.get_localized_role_name()!r}, not a {role!r}")
    ok = next((c for c in message_descendants(message) if c.get_role() == Atspi.Role.PUSH_BUTTON
               and c.get_name() == game.layout.ok), None)
    if ok is None:
        raise Failure(f"the message has no button {game.layout.ok!r}: it shows {texts_in(message)}")
    game.press(ok)
    wait_for(f"the message {game.texts['refusal']!r} to close", lambda: not game.messages(),
             game.windows)


def message_descendants(acc):
    for c in children(acc):
        yield c
        yield from message_descendants(c)


# X takes the top row while O answers in the middle row.
TOP_ROW_WIN = [((2, 1), "X  O     "), ((1, 2), "XX O     "), ((2, 2), "XX OO    "), ((1, 3), "XXXOO    ")]


def scenario_win(game):
    message = open_message(game)
    dismiss(game, message)
    game.expect("the refused move changed nothing", board="X" + " " * 8, status=game.texts["o_turn"])
    for cell, board in TOP_ROW_WIN[:-1]:
        game.press(game.cells[cell])
        game.expect(f"a mark in row {cell[0]}, column {cell[1]}", board=board)
    cell, board = TOP_ROW_WIN[-1]
    game.press(game.cells[cell])
    game.expect("X wins the top row", board=board, status=game.texts["x_won"],
                sums=game.layout.sums(board), pressable=0)


def scenario_won(game):
    new_game(game)
    for cell, board in [((1, 1), "X" + " " * 8), *TOP_ROW_WIN]:
        game.press(game.cells[cell])
        game.expect(f"a mark in row {cell[0]}, column {cell[1]}", board=board)
    game.expect("the board locked after X's win", status=game.texts["x_won"], pressable=0)


def scenario_blocked(game):
    message = open_message(game)
    before = {k: v for k, v in game.state().items() if k != "pressable"}
    offered = {}
    for name, acc in [("a free cell", game.cells[(3, 3)]), ("a taken cell", game.cells[(1, 1)]),
                      (game.texts["new_game"], game.buttons[game.texts["new_game"]]),
                      (game.texts["close"], game.buttons[game.texts["close"]])]:
        # The bridge carries out only the actions a control lists, so a tool
        # can press only what is offered: offering Press is the fault, and
        # the press shows what it would do.
        offered[name] = actions(acc)
        if "Press" in offered[name]:
            game.press(acc)
    # Longer than a button's animated press takes to fire.
    time.sleep(0.5)
    if len(game.messages()) != 1:
        raise Failure(f"{len(game.messages())} messages {game.texts['refusal']!r} open "
                      f"after the presses behind it; the messages open say: {game.open_texts()}")
    for name, names in offered.items():
        if "Press" in names or "Click" in names:
            raise Failure(f"{name} offered a press while the message was open: {names}")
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
    held = {"board": "X" + " " * 8, "status": game.texts["o_turn"], "pressable": 0}
    messages = game.messages()
    if len(messages) != 1:
        raise Failure(f"{len(messages)} messages {game.texts['refusal']!r} open, "
                      f"expected the one held open; the application shows {game.windows()}")
    game.expect("the window behind the message unchanged", **held)
    dismiss(game, messages[0])
    held["pressable"] = 9
    game.expect("the window unchanged once the message is dismissed", **held)
    game.press(game.cells[(3, 3)])
    game.expect("the window answers again", board="X       O")


def scenario_shows_won(game):
    board = TOP_ROW_WIN[-1][1]
    game.expect("the window shows X's win in the top row", board=board, status=game.texts["x_won"],
                sums=game.layout.sums(board), pressable=0)


def scenario_size(game):
    extents = game.window.get_extents(Atspi.CoordType.WINDOW)
    print(extents.width, extents.height)


def scenario_status(game):
    print(game.status.get_name())


def scenario_close(game):
    game.press(game.buttons[game.texts["close"]])
    print(f"ok: pressed {game.texts['close']}")


def scenario_show(game):
    print(f"{game.board()}|{game.status.get_name()}|{' + '.join(text for _, text in game.alerts())}")


SCENARIOS = {"show": scenario_show, "win": scenario_win, "won": scenario_won, "blocked": scenario_blocked,
             "hold": scenario_hold, "release": scenario_release, "shows-won": scenario_shows_won,
             "size": scenario_size, "status": scenario_status, "close": scenario_close}


def main():
    args = sys.argv[1:]
    language = None
    if args[:1] == ["--language"] and len(args) > 1:
        language, args = args[1], args[2:]
    if len(args) != 1 or args[0] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        SCENARIOS[args[0]](Game(form_layout.load(language)))
    except (Failure, gi.repository.GLib.Error) as failure:
        print(f"atspi_game {args[0]}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
