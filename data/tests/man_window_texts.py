#!/usr/bin/env python3
"""The window's texts that each translated manual page quotes, against the
program's catalog of the same language.

The English page sets the window's own texts in bold (a button's text, a
cell's name as its place and mark, a move as a screen reader hears it); a
page in another language must quote them as the window in that language
shows them, so each bold text of an English message that the program's
catalog translates, alone or as the window composes it, must stand in the
translated message.

The desktop entry and the metadata name the game as the window's title
does in the same language. The English texts, the game's name among them,
are the tests' table's, as this build exports it (form-layout.json).

Usage: man_window_texts.py SOURCE_DIR FORM_LAYOUT_JSON LANGUAGE...
"""

import json
import re
import sys
from pathlib import Path
from xml.etree import ElementTree


def catalog(path):
    """(context, English) -> translation."""
    texts = {}
    for context in ElementTree.parse(path).getroot().iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            texts[(name, message.findtext("source"))] = message.find("translation").text or ""
    return texts


def messages(path):
    """(msgid, msgstr) of a po4a catalog, unescaped as far as matching needs."""
    out = []
    for block in path.read_text(encoding="utf-8").split("\n\n"):
        if "\nmsgstr" not in "\n" + block or "msgid" not in block:
            continue
        head, _, tail = block.partition("\nmsgstr")
        msgid = "".join(re.findall(r'"(.*)"', head[head.index("msgid"):]))
        msgstr = "".join(re.findall(r'"(.*)"', tail))
        if msgid:
            out.append((msgid, msgstr))
    return out


def plain(text):
    """A message's text as the page shows it, near enough to compare: po and
    roff escapes read, an unbreakable space (roff's or the window's) as a
    space."""
    return (text.replace('\\"', '"').replace("\\\\ ", " ").replace("\u00a0", " ")
            .replace("\\\\(aq", "'").replace("\\(aq", "'"))


def window_text(english, tr, layout):
    """What the window in the catalog's language shows for an English text
    of the window, or None where the text is not the window's."""
    form = {src: t for (ctx, src), t in tr.items() if ctx == "TForm1"}
    if english in form:
        return form[english]
    accessible = layout["accessible"]
    described, empty = accessible["described"], accessible["empty"]
    # A cell's or a sum's name: its place or line, and what it shows.
    head, _, tail = described.partition("%1")
    between, _, tail = tail.partition("%2")
    named = re.fullmatch(re.escape(head) + "(.+?)" + re.escape(between) + "(.+)" + re.escape(tail), english)
    if named and named.group(1) in form:
        shown = tr[("Accessibility", empty)] if named.group(2) == empty else named.group(2)
        return tr[("Accessibility", described)].replace("%1", form[named.group(1)]).replace("%2", shown)
    # A move as it is said, and the status after it.
    move_text = layout["texts"]["move"]
    said_pattern = re.escape(move_text)
    for i, part in (("1", "(X|O)"), ("2", r"(\d)"), ("3", r"(\d)")):
        said_pattern = said_pattern.replace(re.escape(f"%{i}"), part)
    move = re.fullmatch(said_pattern + " (.*)", english)
    if move and move.group(4) in form:
        said = form[move_text]
        for i in (1, 2, 3):
            said = said.replace(f"%{i}", move.group(i))
        # The status follows the move after a space, which a page in a
        # language written without spaces may leave out.
        return (f"{said} {form[move.group(4)]}", f"{said}{form[move.group(4)]}")
    return None


def main():
    source, languages = Path(sys.argv[1]), sys.argv[3:]
    layout = json.loads(Path(sys.argv[2]).read_text(encoding="utf-8"))
    # The game's name, the window's title in English.
    english_name = layout["texts"]["window"]
    failures = []
    checked = 0
    for language in languages:
        tr = catalog(source / "po" / "program" / f"tictactoe_{language}.ts")
        for msgid, msgstr in messages(source / "po" / "man" / f"{language}.po"):
            for english in re.findall(r"B<([^<>]+)>", plain(msgid)):
                shown = window_text(english, tr, layout)
                if shown is None:
                    continue
                checked += 1
                shown = (shown,) if isinstance(shown, str) else shown
                shown = tuple(plain(s) for s in shown)
                if not any(s in plain(msgstr) for s in shown):
                    shown = shown[0]
                    failures.append(f"po/man/{language}.po quotes {english!r} otherwise than the "
                                    f"window shows it, {shown!r}, in: {plain(msgstr)[:160]!r}")
        named = dict(messages(source / "po" / f"{language}.po")).get(english_name)
        title = tr[("TForm1", english_name)]
        if named != title:
            failures.append(f"po/{language}.po names the game {named!r}, its window {title!r}")
    for failure in failures:
        print(failure)
    if failures:
        return 1
    print(f"{checked} window texts in {len(languages)} translated pages read as the window shows them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
