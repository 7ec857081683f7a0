#!/usr/bin/python3
"""Plays a whole game with the real Orca screen reader, by Orca's own keys, as
a blind player would: Space on the focused new-game button, and each cell
found in flat review and clicked there with KP_Divide; then the same game by
the cells' digit keys, one key a move. Reads what Orca would have said from
its debug log and the board from the accessibility bus, and fails (status 1)
at the first step that differs:

- every press on a free cell makes one move, and the one press on a taken
  cell one refusal, spoken as an alert;
- the status line reads through Orca's status-bar command (Insert+KP_Enter
  twice), and flat review names each sum's line;
- where the toolkit announces (ANNOUNCES=1), the new status is spoken
  unasked after a new game and after every move, the win included,
  and after a digit key the move itself before it.

It prints the keys and seconds each move took a player, both ways.

With a language, the program and Orca run in it: the game's texts are
expected as the program's catalog for it translates them, what Orca says of
its own (its messages, role names) is not checked, and only the game by flat
review is played, which hears every text of the game the other does.

With --computer, the program plays O against the player (started with
--computer=O --level=perfect): one game by the digit keys, which the
computer wins (play_against_computer says what is checked).

Usage: orca_game.py [--language LANG | --computer] LOG ANNOUNCES
"""

import os
import re
import subprocess
import sys
import time

import form_layout
from atspi_game import Failure, Game, wait_for

# The utterance, then the voice's name where it is not the default voice,
# then the voice.
SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)'( voice=\w+)?\s*[\[{]")
# What Orca says of its own beside the game's texts, in English. In another
# language these words are Orca's translators' (or the toolkit's role
# names), not the game's: any words but digits stand for them there.
ORCA_ENGLISH = {"review on": r"^Entering flat review", "review off": r"^Leaving flat review",
                "frame": r"( frame)?\.?", "button": r" (push )?button\.?", "status bar": r" status ?bar",
                "alert": r"(?i)\balert\b"}
ORCA_OTHER = {"review on": r".", "review off": r".", "frame": r"( \D*)?", "button": r"( \D*)?",
              "status bar": r"", "alert": r""}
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
MOVES = [((1, 1), "X        ", "o_turn"), ((1, 3), "X O      ", "x_turn"),
         ((1, 1), None, None), ((2, 1), "X OX     ", "o_turn"),
         ((3, 3), "X OX    O", "x_turn"), ((3, 1), "X OX  X O", "x_won")]
# A synthesised click that keeps Orca waiting this long has stalled.
STALL_S = 2.0
# Qt's double-click time, as the game's window has it on these sessions.
DOUBLE_CLICK_S = 0.4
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
# The main row's digits, 1 to 9, play the cells.
KEYCODES.update({str(digit): 9 + digit for digit in range(1, 10)})


def top(game, *statuses):
    """Flat review's top line: the status line, or from Orca 51 on the
    window's title, with the status line next."""
    texts = [game.texts[s] for s in statuses]
    return rf"^({'|'.join(re.escape(t) for t in texts)}|{re.escape(game.texts['window'])}$)"


def window(orca, game):
    """The window as Orca names it: its title, alone or with its role."""
    return rf"^{re.escape(game.texts['window'])}{orca.own['frame']}$"


def cell(game, row, col):
    """A cell as its name reads, whatever it shows."""
    place = game.layout.place(row, col)
    return "(" + "|".join(re.escape(game.layout.named(place, mark)) for mark in ("X", "O", " ")) + ")"


class Orca:
    """Orca's debug log, read as it grows, and the keys it listens to; own
    holds the patterns of what it says of its own."""

    def __init__(self, path, own):
        self.path = path
        self.own = own
        self.seen = 0
        self.sent = 0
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
                raise Failure(f"Orca's log did not stand still for {QUIET_S} s in {WAIT_S:.0f} s; "
                              f"it said last {self.spoken()[-3:]}")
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
        self.sent += len(keys)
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
            raise Failure(f"{what}: waited {WAIT_S:.0f} s for Orca to say /{pattern}/; "
                          f"it said {self.spoken(self.seen)}") from None
        print(f"ok: {what}: {said!r}")
        return said

    def hear_together(self, what, pattern):
        """Waits for the speech since the last keys, taken as one, to match."""
        regex = re.compile(pattern)
        try:
            wait_for(what, lambda: regex.search(" ".join(self.spoken(self.seen))), seconds=WAIT_S)
        except Failure:
            raise Failure(f"{what}: Orca said {self.spoken(self.seen)}") from None
        print(f"ok: {what}: {self.spoken(self.seen)!r}")

    def logged(self, pattern):
        regex = re.compile(pattern)
        return [line for line in self.lines()[self.seen:] if regex.search(line)]


def go_to_cell(orca, game, row, col):
    """Flat review, freshly taken, on the given cell."""
    orca.key("KP_Subtract")
    orca.hear("flat review", orca.own["review on"])
    orca.key("Insert+KP_Home")
    orca.hear("the top of the window", top(game, "x_turn", "o_turn"))
    line = None
    for _ in range(8):
        orca.key("KP_Page_Up")
        line = orca.hear("the next line", r".")
        if re.match(cell(game, row, 1), line):
            break
    else:
        raise Failure(f"no line of flat review holds row {row}; the last read {line!r}")
    if col == 3:
        orca.key("Insert+KP_End")
        orca.hear("the end of the line", r".")
    orca.key("Insert+KP_Begin")
    orca.hear(f"row {row}, column {col} under review", rf"^{cell(game, row, col)}")
    # Then the key that plays it, from its press action's key binding: in the
    # same breath (Orca 43) or as the next (Orca 48).
    key = game.layout.main_row_key(row, col)
    orca.hear_together(f"row {row}, column {col} with its key {key}, as the table has it",
                       rf"{cell(game, row, col)}{orca.own['button']} {key}\b")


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


def retried_late(orca):
    """Whether Orca 43's click since its last keys clicked a second time, its
    check that the pointer moved having failed, later than a double click
    could make one of the two: each check waits on the registry, for most of
    a second on a busy machine."""
    def seconds(line):
        h, m, sec = line.split(" - ", 1)[0].split(":")
        return int(h) * 3600 + int(m) * 60 + float(sec)
    clicks = orca.logged(r"EVENT SYNTHESIZER: Generating b1c mouse event")
    return len(clicks) >= 2 and seconds(clicks[1]) - seconds(clicks[0]) > DOUBLE_CLICK_S


def leave_review(orca):
    orca.key("KP_Subtract")
    orca.hear("flat review left", orca.own["review off"])


def first_game(orca, game, announces):
    """The window as Orca first speaks it, then Space on the focused "Start
    new Game"."""
    texts = game.texts
    orca.hear("the window's title", window(orca, game))
    orca.hear("the focus on its first button", rf"^{re.escape(texts['new_game'])}{orca.own['button']}")
    orca.key("space")
    game.expect("a new game", board=" " * 9, status=texts["x_turn"])
    if announces:
        orca.hear("the turn, unasked", rf"^{re.escape(texts['x_turn'])}$")


def play(orca, game, announces):
    texts = game.texts
    first_game(orca, game, announces)
    orca.key("Insert+KP_Enter", "Insert+KP_Enter")
    orca.hear("the status bar", rf"^{re.escape(texts['x_turn'])}{orca.own['status bar']}")

    refusals = 0
    costs = []
    for (row, col), board, status in MOVES:
        status = texts.get(status)
        start = orca.sent, time.monotonic()
        go_to_cell(orca, game, row, col)
        orca.key("KP_Divide")
        if board is None:
            try:
                orca.hear("the refusal", re.escape(texts["refusal"]))
            except Failure:
                # Orca 43's own race, not the game's: the message is open and
                # Orca is on its OK, but Orca passed over the alert while its
                # click waited on the registry.
                if not (registry_stalled(orca) and len(game.messages()) == 1):
                    raise
                print("note: the registry took seconds over Orca's click and Orca passed over "
                      f"the alert; it said {orca.spoken(orca.seen)}")
            else:
                if not any(re.search(orca.own["alert"], s) for s in orca.spoken(orca.seen)):
                    raise Failure(f"the refusal was not spoken as an alert: {orca.spoken(orca.seen)}")
                refusals += 1
            # The message's OK has the focus; once it is gone, Orca is back
            # in the window.
            orca.key("space")
            wait_for("the message to close", lambda: not game.messages(), game.windows)
            orca.hear("the window again", window(orca, game))
            continue
        game.expect(f"X or O in row {row}, column {col}", board=board, status=status)
        if announces:
            mark = board[(row - 1) * 3 + col - 1]
            orca.hear("the move and the new status, unasked",
                      f"^{re.escape(game.layout.move(mark, row, col))} {re.escape(status)}$")
        orca.settle()
        if game.messages() and retried_late(orca):
            # Orca 43's own race again: its check that the pointer moved
            # waited on the registry, and its retry came too late to be one
            # click with the first. The message holds the focus.
            print("note: Orca's second click came past the double-click time and was refused; "
                  f"it said {orca.spoken(orca.seen)}")
            orca.key("space")
            wait_for("the message to close", lambda: not game.messages())
            game.expect(f"one move only for row {row}, column {col}", board=board)
            continue
        # Orca is done with the click once it answers the next key; any
        # second click it made would have reached the window by then.
        leave_review(orca)
        costs.append((orca.sent - start[0], time.monotonic() - start[1]))
        if game.messages():
            raise Failure(f"one press on row {row}, column {col} also opened the refusal")
        game.expect(f"one move only for row {row}, column {col}", board=board)

    board = MOVES[-1][1]
    game.expect("X wins the first column", board=board, status=texts["x_won"])
    spoken = orca.spoken()
    if sum(texts["refusal"] in s for s in spoken) != refusals:
        raise Failure(f"{sum(texts['refusal'] in s for s in spoken)} refusals spoken, expected {refusals}")

    # Flat review reads each sum with its line.
    orca.key("KP_Subtract")
    orca.hear("flat review", orca.own["review on"])
    orca.key("Insert+KP_Home")
    orca.hear("the top of the window", top(game, "x_won"))
    lines = []
    for _ in range(8):
        orca.key("KP_Page_Up")
        lines.append(orca.hear("the next line", r"."))
    review = " ".join(lines)
    for line, total in zip(game.layout.line_names, game.layout.sums(board)):
        if game.layout.named(line, total) not in review:
            raise Failure(f"flat review does not read {game.layout.named(line, total)!r}; it read {lines}")
    print("ok: flat review reads the sums by their lines")
    leave_review(orca)
    return costs


def play_by_keys(orca, game, announces):
    """The same game again by the cells' digit keys, one key a move. Where
    the toolkit announces, each move and its new status are spoken unasked;
    elsewhere the player reads the status at the top of flat review, which
    the cost counts."""
    texts = game.texts
    orca.key("space")
    game.expect("a new game", board=" " * 9, status=texts["x_turn"])
    costs = []
    for (row, col), board, status in MOVES:
        status = texts.get(status)
        digit = game.layout.main_row_key(row, col)
        start = orca.sent, time.monotonic()
        orca.key(digit)
        if board is None:
            orca.hear("the refusal, by key", re.escape(texts["refusal"]))
            if not any(re.search(orca.own["alert"], s) for s in orca.spoken(orca.seen)):
                raise Failure(f"the refusal was not spoken as an alert: {orca.spoken(orca.seen)}")
            orca.key("space")
            wait_for("the message to close", lambda: not game.messages(), game.windows)
            continue
        game.expect(f"key {digit}: X or O in row {row}, column {col}", board=board, status=status)
        mark = board[(row - 1) * 3 + col - 1]
        if announces:
            orca.hear(f"key {digit}: the move and the new status, unasked",
                      f"^{re.escape(game.layout.move(mark, row, col))} {re.escape(status)}$")
        else:
            # The top of flat review, rather than the status-bar command: Qt
            # 6.4 hands a key Orca is slow to claim to the window, and KP_Enter
            # there would press the focused new-game button.
            orca.key("KP_Subtract")
            orca.hear("flat review", orca.own["review on"])
            orca.key("Insert+KP_Home")
            orca.hear(f"key {digit}: the status at the top", rf"^{re.escape(status)}\b")
            leave_review(orca)
        costs.append((orca.sent - start[0], time.monotonic() - start[1]))
        if game.messages():
            raise Failure(f"key {digit} also opened the refusal")
    game.expect("X wins the first column by keys", board=MOVES[-1][1], status=texts["x_won"])
    return costs


def review_board(orca, game, status):
    """The board as flat review reads it, freshly entered: the status at the
    top, then line by line until every cell has been heard."""
    layout = game.layout
    orca.key("KP_Subtract")
    orca.hear("flat review", orca.own["review on"])
    orca.key("Insert+KP_Home")
    orca.hear("the top of the window", top(game, status))
    heard = {}
    lines = []
    while len(heard) < 9 and len(lines) < 8:
        orca.key("KP_Page_Up")
        lines.append(orca.hear("the next line", r"."))
        for row, col in [(row, col) for row in range(1, 4) for col in range(1, 4)]:
            for mark in ("X", "O", " "):
                if layout.named(layout.place(row, col), mark) in lines[-1]:
                    heard[(row, col)] = mark
    leave_review(orca)
    if len(heard) < 9:
        raise Failure(f"flat review read {len(heard)} cells, not 9: {lines}")
    return "".join(mark for _, mark in sorted(heard.items()))


def spoken_at(orca, utterance):
    """When Orca's log says it spoke the utterance, in seconds of the day,
    and the log's line."""
    for line in orca.lines():
        m = SPOKEN.search(line)
        if m and m.group(1).strip() == utterance:
            h, mins, sec = line.split(" - ", 1)[0].split(":")
            return int(h) * 3600 + int(mins) * 60 + float(sec), line
    raise Failure(f"Orca's log has no line that speaks {utterance!r}")


def play_against_computer(orca, game, announces):
    """A game by the main row's digits against the computer as O at its
    perfect strength (the program started with --computer=O
    --level=perfect), the player X giving the game away: each move to where
    the computer's outcome is best. Each key is one move and one reply; where
    the toolkit announces, the player's move and then the computer's are
    spoken unasked, each whole and once, the computer's win as the status
    line says it; elsewhere the player finds the reply by flat review. Either
    way flat review reads the board exact."""
    texts, layout = game.texts, game.layout
    first_game(orca, game, announces)

    def status(board):
        winner = layout.winner(board)
        return f"{winner.lower()}_won" if winner else f"{layout.mover(board).lower()}_turn"

    def said(board, row, col):
        """What the toolkit announces of the move to the cell that gave the board."""
        return f"{layout.move(board[(row - 1) * 3 + col - 1], row, col)} {texts[status(board)]}"

    board = " " * 9
    replies = []
    while not layout.winner(board) and " " in board:
        row, col = max(layout.free(board), key=lambda c: layout.outcome(layout.placed(board, *c, "X")))
        digit = layout.main_row_key(row, col)
        mine = layout.placed(board, row, col, "X")
        orca.key(digit)
        before = board

        def replied():
            shown = game.board()
            return shown if shown.count("O") > before.count("O") else None
        board = wait_for(f"key {digit}: X in row {row}, column {col}, and the computer's O after it",
                         replied, game.board)
        changed = [i for i in range(9) if board[i] != mine[i]]
        if len(changed) != 1 or mine[changed[0]] != " " or board[changed[0]] != "O":
            raise Failure(f"key {digit}: {before!r} became {board!r}, not {mine!r} and one O")
        reply_row, reply_col = changed[0] // 3 + 1, changed[0] % 3 + 1
        replies.append(said(board, reply_row, reply_col))
        game.expect(f"key {digit}: one move and one reply", board=board, status=texts[status(board)])
        if announces:
            player = orca.hear(f"key {digit}: the player's move and the new status, unasked",
                               f"^{re.escape(said(mine, row, col))}$")
            computer = orca.hear("then the computer's move and the new status, unasked",
                                 f"^{re.escape(replies[-1])}$")
            spoken = orca.spoken(orca.seen)
            if spoken.index(player) > spoken.index(computer):
                raise Failure(f"the computer's move was spoken before the player's: {spoken}")
            (spoken, line), (first, _) = spoken_at(orca, computer), spoken_at(orca, player)
            print(f"measured: the computer's move spoken {spoken - first:.2f} s after the player's: {line}")
        else:
            heard = review_board(orca, game, status(board))
            if heard != board:
                raise Failure(f"flat review reads the board {heard!r}, the window shows {board!r}")
            print(f"ok: flat review finds the reply in row {reply_row}, column {reply_col}")
    game.expect("the computer won, the board locked", board=board, status=texts["o_won"], pressable=0)
    if announces:
        spoken = orca.spoken()
        for reply in replies:
            if spoken.count(reply) != 1:
                raise Failure(f"{reply!r} spoken {spoken.count(reply)} times, not once")
        heard = review_board(orca, game, "o_won")
        if heard != board:
            raise Failure(f"flat review reads the board {heard!r}, the window shows {board!r}")
    found = "spoken once" if announces else "found by flat review"
    print(f"ok: the computer won {board!r}, every reply {found}")


def spoken_in(orca, language):
    """Fails unless speech-dispatcher spoke in the language, as far as Orca's
    log tells which language Orca set it to."""
    said = set(re.findall(r"\bSD rate .*, language (\S+)", "\n".join(orca.lines())))
    if not said:
        print("note: Orca's log does not say which language speech-dispatcher spoke")
    elif any(s.split("-")[0].lower() != language.split("_")[0] for s in said):
        if os.environ.get("ORCA_VOICE_SETTABLE") == "0":
            print(f"note: speech-dispatcher spoke {sorted(said)}, not {language}: this Orca takes "
                  "its voices' language from no setting the session gives it")
            return
        raise Failure(f"speech-dispatcher spoke {sorted(said)}, not {language}")
    else:
        print(f"ok: speech-dispatcher spoke {sorted(said)}")


def report(way, costs):
    keys = sorted(k for k, _ in costs)
    seconds = sorted(t for _, t in costs)
    print(f"measured: {way}: {len(costs)} moves, keys per move {keys[0]} to {keys[-1]} "
          f"(median {keys[len(keys) // 2]}), seconds per move {seconds[0]:.1f} to {seconds[-1]:.1f} "
          f"(median {seconds[len(seconds) // 2]:.1f})")


def main():
    args = sys.argv[1:]
    language = None
    computer = args[:1] == ["--computer"]
    if computer:
        args = args[1:]
    elif args[:1] == ["--language"] and len(args) > 1:
        language, args = args[1], args[2:]
    if len(args) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    orca = Orca(args[0], ORCA_OTHER if language else ORCA_ENGLISH)
    try:
        game, announces = Game(form_layout.load(language)), args[1] == "1"
        if computer:
            play_against_computer(orca, game, announces)
            return 0
        review = play(orca, game, announces)
        report("flat review", review)
        if language:
            spoken_in(orca, language)
        else:
            report("digit keys", play_by_keys(orca, game, announces))
    except Failure as failure:
        print(f"orca_game: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
