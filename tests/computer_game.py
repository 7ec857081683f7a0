#!/usr/bin/python3
"""Plays the real game against the computer as the other player, in its real
window, as a player at the mouse or the keyboard would: real pointer clicks
(xdotool) on the middles of the controls, or real key events (the main row's
digits), and the board read back through the accessibility bus. Nothing it
checks depends on the computer's chance: every move of the computer and
every game's end is judged by the tests' rules model from what the board
shows. Fails (status 1) at the first step that differs.

Usage: computer_game.py POINTS SCENARIO [ARG...]
  POINTS is where each control's middle lies on the screen, a line each:
  "NAME X Y" for r1c1 ... r3c3, new-game and close (session_point).
  play HANDS MARK LEVEL GAMES
          GAMES games, by HANDS (mouse, or keys: Return on the focused
          "Start new Game", the main row's digits), against the computer
          playing MARK at LEVEL (the program started with --computer=MARK
          --level=LEVEL). The player plays to win: a win whenever the board
          offers one against best play, else a move that keeps the draw and
          leaves the computer the most ways to go wrong. After each of the
          player's moves comes one of the computer's, its mark on a free
          cell, and one the strength may make: perfect keeps the outcome the
          board gave it, so never loses; normal completes its own line if it
          can, else blocks the player's. Whenever the computer's move leaves
          the player a won game, the player wins it. Each game ends with the
          design's status, sums and locked board, and nothing comes after
          it. Then "Close".
  pause   (the computer plays O) presses during the pause, by mouse on a
          free cell, by key on the player's own cell and on a free one, and
          by the press action on another: no mark and no refusal, then the
          reply; "Start new Game" during the pause: an empty board that
          stays so; a taken cell refused, and no reply while the message is
          open nor once it is dismissed; "Close" during the pause.
  opening (the computer plays X) nothing before the first game; it opens
          each game after "Start new Game"; "Start new Game" during its
          pause cancels the reply due and it opens the new game. Then
          "Close".
  no-reply
          (no options) the game of two players: nothing comes after a move.
          Then "Close".
"""

import subprocess
import sys
import time

import gi

import form_layout
from atspi_game import Failure, Game, wait_for

# How often the board is read while a step is timed against the pause.
POLL_S = 0.01
# The steps that must fall within the pause are sent within this share of it,
# or tried again: the pause starts no sooner than the player's input is sent,
# and the time counts the wait for its mark to show, so the last press goes
# out well before the pause ends.
WITHIN_PAUSE = 0.7
TRIES = 5


class Player:
    """The game's window and the hands that play it."""

    def __init__(self, points, hands="mouse"):
        self.game = Game(form_layout.load())
        self.layout = self.game.layout
        self.texts = self.game.texts
        self.hands = hands
        self.points = {}
        for line in points.splitlines():
            if line.strip():
                name, x, y = line.split()
                self.points[name] = (x, y)
        # Long enough that a reply due would have come.
        self.no_reply_s = 2 * self.layout.reply_delay

    def click(self, *names):
        """xdotool's words that click the named controls in turn."""
        words = []
        for name in names:
            words += ["mousemove", *self.points[name], "click", "1"]
        return words

    def cell(self, row, col):
        """xdotool's words that play the cell by the player's hands."""
        if self.hands == "keys":
            return ["key", self.layout.main_row_key(row, col)]
        return self.click(f"r{row}c{col}")

    def first_free(self):
        """xdotool's words that play the first free cell, row by row."""
        return self.cell(*self.layout.free(self.board())[0])

    def new_game(self):
        # "Start new Game" holds the focus from the start, and a cell takes none.
        return ["key", "Return"] if self.hands == "keys" else self.click("new-game")

    def close(self):
        return ["key", "Tab", "Return"] if self.hands == "keys" else self.click("close")

    @staticmethod
    def send(*words):
        """Sends the input in one go: the X server keeps it in order."""
        subprocess.run(["xdotool", *words], check=True)

    def board(self):
        return self.game.board()

    def status(self, board):
        """The status line the design shows for a board in play."""
        winner = self.layout.winner(board)
        if winner:
            return self.texts[f"{winner.lower()}_won"]
        return self.texts[f"{self.layout.mover(board).lower()}_turn"]

    def wait_board(self, what, probe, seconds=10.0, poll=0.05):
        """Waits for a board that probe accepts, and returns it."""
        deadline = time.monotonic() + seconds
        while True:
            board = self.board()
            if probe(board):
                return board
            if time.monotonic() > deadline:
                raise Failure(f"waited {seconds:.0f} s for {what}; the window shows {self.shown()}")
            time.sleep(poll)

    def shown(self):
        s = self.game.state()
        return f"{s['board']!r}, {s['status']!r}, {len(self.game.messages())} messages"

    def stays(self, what, since=None):
        """Checks that the window's state does not change until a reply due
        since the moment given (or now) would have come: no mark, no status
        and no message after it."""
        before = self.game.state()
        messages = len(self.game.messages())
        deadline = (since or time.monotonic()) + self.no_reply_s
        while time.monotonic() < deadline:
            time.sleep(0.05)
            now = self.game.state()
            if now != before or len(self.game.messages()) != messages:
                raise Failure(f"{what}: the window changed from {before} ({messages} messages) to {now} "
                              f"({len(self.game.messages())} messages)")
        print(f"ok: {what}")


def named(cell):
    return f"r{cell[0]}c{cell[1]}"


def marks(board):
    return 9 - board.count(" ")


def other(mark):
    return "O" if mark == "X" else "X"


def choose(layout, board):
    """The player's move: a line at once if it has one; else a move that
    keeps the best outcome the board offers it; among those, the one that
    leaves the computer the largest share of replies that lose; the first
    such cell, row by row."""
    mover = layout.mover(board)

    def worth(cell):
        after = layout.placed(board, *cell, mover)
        if layout.winner(after):
            return (2, 0)
        replies = layout.free(after)
        losing = sum(layout.outcome(layout.placed(after, *r, other(mover))) == 1 for r in replies)
        return (-layout.outcome(after), losing / len(replies) if replies else 0)

    cells = layout.free(board)
    best = max(worth(c) for c in cells)
    return next(c for c in cells if worth(c) == best)


def wrong_move(layout, level, before, cell):
    """Why the computer's move to the cell on the board before is not one its
    level may make; None if it is."""
    mark = layout.mover(before)
    after = layout.placed(before, *cell, mark)
    if level == "perfect" and -layout.outcome(after) != layout.outcome(before):
        return (f"perfect gave the board's outcome away: {layout.outcome(before)} for it before, "
                f"{-layout.outcome(after)} after")
    if level == "normal":
        for owner, what in ((mark, "its own line"), (other(mark), "the player's line")):
            cells = [c for c in layout.free(before)
                     if layout.winner(layout.placed(before, *c, owner)) == owner]
            if cells:
                return None if cell in cells else \
                    f"normal did not complete {what} at {' or '.join(named(c) for c in cells)}"
    return None


def new_mark(before, after):
    """The one cell that differs from before to after, with what it now
    holds; None unless exactly one free cell took a mark."""
    changed = [i for i in range(9) if before[i] != after[i]]
    if len(changed) != 1 or before[changed[0]] != " ":
        return None
    i = changed[0]
    return (i // 3 + 1, i % 3 + 1), after[i]


def game_over(layout, board):
    return layout.winner(board) is not None or marks(board) == 9


def judge_reply(player, level, before, board):
    """Checks that the board is the board before with one move of the
    computer's, one its level may make there; returns the move's cell."""
    mark = player.layout.mover(before)
    placed = new_mark(before, board)
    if placed is None or placed[1] != mark:
        raise Failure(f"the computer's reply to {before!r} is not one {mark} on a free cell: {board!r}")
    why = wrong_move(player.layout, level, before, placed[0])
    if why:
        raise Failure(f"{level} as {mark} played {named(placed[0])} on {before!r}: {why}")
    return placed[0]


def play_game(player, level, mark, number):
    layout = player.layout
    you = other(mark)
    player.send(*player.new_game())
    # Empty, or already with the computer's opening.
    board = player.wait_board(f"game {number}",
                              lambda b: b == " " * 9 or (mark == "X" and b.count(mark) == marks(b) == 1))
    replies = []
    if mark == "X":
        if board == " " * 9:
            board = player.wait_board("the computer's opening", lambda b: b != " " * 9)
        replies.append(judge_reply(player, level, " " * 9, board))
    last = time.monotonic()
    # The computer's move that left the player a won game.
    slip = None
    while not game_over(layout, board):
        if slip is None and layout.outcome(board) == 1:
            slip = replies[-1]
        row, col = choose(layout, board)
        before = board
        player.send(*player.cell(row, col))
        last = time.monotonic()
        mine = layout.placed(before, row, col, you)
        # The player's mark, and maybe the reply already after it.
        board = player.wait_board(f"{you} in row {row}, column {col}", lambda b: b != before)
        if board != mine and (board[(row - 1) * 3 + col - 1] != you or new_mark(mine, board) is None):
            raise Failure(f"{you} in row {row}, column {col} on {before!r} gave {board!r}")
        if game_over(layout, mine):
            board = mine
            break
        if board == mine:
            board = player.wait_board(f"the computer's {mark} after {mine!r}", lambda b: b != mine)
        last = time.monotonic()
        replies.append(judge_reply(player, level, mine, board))

    winner = layout.winner(board)
    player.game.expect(f"game {number}'s end shown as designed", board=board, status=player.status(board),
                       sums=layout.sums(board), pressable=0 if winner else 9)
    if winner == mark:
        raise Failure(f"the player, who never gives a game away, lost to {level}: {board!r}")
    if slip is not None and winner != you:
        raise Failure(f"{level}'s move to {named(slip)} left the player a won game, and the player "
                      f"did not win it: {board!r}")
    player.stays(f"game {number}: nothing after its end", since=last)
    result = f"{winner} won" if winner else "a draw"
    given = f"its move to {named(slip)} left the player a won game" if slip \
        else "it never left the player a won game"
    print(f"measured: game {number} against {level} as {mark} by {player.hands}: {result} "
          f"({board!r}); the computer's moves {' '.join(named(c) for c in replies)}; {given}")


def scenario_play(points, hands, mark, level, games):
    player = Player(points, hands)
    for number in range(1, int(games) + 1):
        play_game(player, level, mark, number)
    player.send(*player.close())


def timed(player, what, first, rest, fresh):
    """Sends the first input, waits for its mark to show, then does the rest;
    returns whether all of it fell well within the pause the first began.
    If not, what came of it is let settle and a new game started, until its
    board is one fresh accepts."""
    before = player.board()
    start = time.monotonic()
    player.send(*first)
    player.wait_board(f"the mark of {' '.join(first)}", lambda b: b != before, poll=POLL_S)
    rest()
    took = time.monotonic() - start
    if took <= WITHIN_PAUSE * player.layout.reply_delay:
        return True
    print(f"note: {what} took {took:.2f} s from the player's move, too near the end of the pause "
          "to tell; again")
    time.sleep(player.no_reply_s)
    if player.game.messages():
        # The message holds the focus.
        player.send("key", "Return")
        wait_for("the message to close", lambda: not player.game.messages(), player.game.windows)
    player.send(*player.new_game())
    player.wait_board("a new game", fresh)
    return False


def within_pause(player, what, first, rest, fresh=lambda b: b == " " * 9):
    for _ in range(TRIES):
        if timed(player, what, first(), rest, fresh):
            return
    raise Failure(f"in {TRIES} tries {what} never fell within the pause")


def scenario_pause(points):
    player = Player(points)
    game, texts, layout = player.game, player.texts, player.layout
    player.send(*player.new_game())
    game.expect("a new game", board=" " * 9, status=texts["x_turn"])

    def presses():
        game.press(game.cells[(1, 3)])
        player.send(*player.click("r1c1"), "key", layout.main_row_key(2, 2), layout.main_row_key(3, 3))
    # The player's mark in the middle; then the press action of r1c3, a click
    # on r1c1, and the keys of the middle and of r3c3.
    within_pause(player, "the presses during the pause", lambda: player.cell(2, 2), presses)
    board = player.wait_board("the reply", lambda b: marks(b) >= 2)
    if board[4] != "X" or board.count("X") != 1 or board.count("O") != 1:
        raise Failure(f"presses during the pause made a mark: {board!r}, {len(game.messages())} messages")
    game.expect("the presses during the pause made no mark and no refusal, and the reply came",
                board=board, status=texts["x_turn"])
    if game.messages():
        raise Failure(f"a press during the pause was refused: {game.windows()}")
    player.stays("no mark or message after the reply")

    within_pause(player, '"Start new Game" during the pause',
                 player.first_free, lambda: player.send(*player.new_game()))
    game.expect('"Start new Game" during the pause: a new game', board=" " * 9, status=texts["x_turn"])
    player.stays("the reply due was cancelled")

    player.send(*player.cell(2, 2))
    board = player.wait_board("the reply", lambda b: marks(b) == 2)
    player.send(*player.cell(2, 2))
    wait_for(f"the refusal {texts['refusal']!r}", game.messages, game.windows)
    player.stays("the refusal of a taken cell, and no reply while it is open")
    # The message holds the focus.
    player.send("key", "Return")
    wait_for("the message to close", lambda: not game.messages(), game.windows)
    game.expect("the board as before the refusal", board=board, status=texts["x_turn"])
    player.stays("no reply once the message is dismissed")

    player.send(*player.first_free(), *player.close())
    print('ok: "Close" during the pause')


def scenario_opening(points):
    player = Player(points)
    game, texts = player.game, player.texts
    player.stays("nothing before the first game")
    if player.board() != texts["cell_design"] * 9 or game.status.get_name() != texts["status_design"]:
        raise Failure(f"before the first game the window shows {player.shown()}")
    for number in (1, 2):
        before = player.board()
        start = time.monotonic()
        player.send(*player.new_game())
        board = player.wait_board(f"game {number}'s opening X",
                                  lambda b: b != before and b.count("X") == 1 and marks(b) == 1)
        print(f"measured: game {number}'s opening X seen {time.monotonic() - start:.2f} s after the click")
        game.expect(f"the computer opens game {number}", board=board, status=texts["o_turn"])
        player.send(*player.first_free())
        player.wait_board("the computer's second X", lambda b: marks(b) == 3)

    player.send(*player.new_game())
    player.wait_board("the opening X", lambda b: marks(b) == 1)

    def opened(board):
        return "O" not in board and marks(board) == 1
    within_pause(player, '"Start new Game" during the pause',
                 player.first_free, lambda: player.send(*player.new_game()), opened)
    # The O was seen before "Start new Game": a board without it is the new game's.
    board = player.wait_board("the new game's opening X", opened)
    game.expect('"Start new Game" during the pause: the computer opens the new game', board=board,
                status=texts["o_turn"])
    player.stays("one opening only")
    player.send(*player.close())


def scenario_no_reply(points):
    player = Player(points)
    game, texts = player.game, player.texts
    player.send(*player.new_game())
    game.expect("a new game", board=" " * 9, status=texts["x_turn"])
    player.send(*player.cell(2, 2))
    game.expect("X in the middle", board="    X    ", status=texts["o_turn"])
    player.stays("without options nothing comes after a move")
    player.send(*player.cell(1, 1))
    game.expect("O is the next player's", board="O   X    ", status=texts["x_turn"])
    player.send(*player.close())


SCENARIOS = {"play": scenario_play, "pause": scenario_pause, "opening": scenario_opening,
             "no-reply": scenario_no_reply}


def main():
    args = sys.argv[1:]
    if len(args) < 2 or args[1] not in SCENARIOS:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        SCENARIOS[args[1]](args[0], *args[2:])
    except (Failure, gi.repository.GLib.Error) as failure:
        print(f"computer_game {args[1]}: {failure}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
