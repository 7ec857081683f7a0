#!/usr/bin/env python3
"""The manual page's catalogs (po/man/LANG.po, one for each language of
po/LINGUAS) against the English page as it is now.

Each catalog, as committed, must be whole: no fuzzy, untranslated or obsolete
message, msgfmt --check clean, and what the page's readers type or see
untranslated kept as it is (the @VARIABLES@, commands, options and
variables, the marks X and O, the lines the game prints in English). Key
names are the language's own, as its desktop documentation writes them:
po/glossary.toml has them, and data.glossary holds every catalog to it. Then
po4a merges the English page into a copy of the catalogs, as
scripts/update-man-po would: a paragraph that changed since the catalogs
were made fails with its text, what it was, and the languages that still
translate the old one.

Usage: man_po_test.py SOURCE_DIR [--replace OLD NEW]
  --replace changes the English page's text OLD, which must occur once, to
  NEW first: how the suite checks that a changed paragraph is reported.
"""
import argparse
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile
import tomllib

PAGE = 'data/tictactoe.6.in'
# The extracted comments (data/tictactoe.6.in) that mark a paragraph quoting
# the window's texts, and a line the game prints in English.
WINDOW_TEXTS = "the bold texts are the window's own"
KEPT_ENGLISH = 'prints this line in English'
# What stays as it is in every language wherever the English text has it.
KEPT = re.compile(r'@[A-Za-z_]+@|Qt \d+\.\d+|(?<![A-Za-z])[XO](?![A-Za-z])')
BOLD = re.compile(r'B<([^<>]*)>')
GLOSSARY = 'po/glossary.toml'


def key_names(source):
    """A pattern for the English key names of the glossary, alone or joined
    by "+" (Shift+Tab): bold items that are keys are translated."""
    english = tomllib.loads((source / GLOSSARY).read_text(encoding='utf-8'))['english']
    key = '|'.join(f'(?:{p})' for name, p in english.items() if name.startswith('key_'))
    return re.compile(rf'(?:{key})(?:\+(?:{key}))*')


def unquote(text):
    return re.sub(r'\\(.)', lambda m: {'n': '\n', 't': '\t'}.get(m.group(1), m.group(1)), text)


class Entry:
    def __init__(self):
        self.comments, self.flags = [], set()
        self.msgid = self.msgstr = self.previous = None
        self.obsolete = False


def parse(path):
    """The messages of a PO file, without its header."""
    entries, entry, field = [], Entry(), None

    def close():
        nonlocal entry
        if entry.msgid is not None:
            entries.append(entry)
        entry = Entry()

    for line in pathlib.Path(path).read_text(encoding='utf-8').splitlines():
        if not line.strip():
            close()
            field = None
            continue
        if line.startswith('#~'):
            entry.obsolete = True
            line = line[2:].lstrip()
            if line.startswith('|'):
                continue
        elif line.startswith('#|'):
            body = line[2:].strip()
            if body.startswith('msgid '):
                entry.previous = unquote(body[6:].strip()[1:-1])
                field = 'previous'
            elif body.startswith('"') and field == 'previous':
                entry.previous += unquote(body[1:-1])
            continue
        elif line.startswith('#.'):
            entry.comments.append(line[2:].strip())
            continue
        elif line.startswith('#,'):
            entry.flags.update(f.strip() for f in line[2:].split(','))
            continue
        elif line.startswith('#'):
            continue
        for name in ('msgid', 'msgstr'):
            if line.startswith(name + ' '):
                field = name
                setattr(entry, name, unquote(line[len(name) + 1:].strip()[1:-1]))
                break
        else:
            if line.startswith('"') and field in ('msgid', 'msgstr'):
                setattr(entry, field, getattr(entry, field) + unquote(line.strip()[1:-1]))
    close()
    return [e for e in entries if e.msgid != '']


def kept(text, window_texts, keys):
    """The words of a text that stay as they are in every language."""
    words = set(KEPT.findall(text))
    if not window_texts:
        # Bold items without a space (commands, options, variables) or of
        # digits alone (the keys' rows); the window's texts and the key
        # names are translated.
        words.update('B<%s>' % b for b in BOLD.findall(text)
                     if (' ' not in b and not keys.fullmatch(b)) or re.fullmatch(r'[\d, ]+', b))
    return words


def short(text, width=160):
    return text if len(text) <= width else text[:width - 3] + '...'


def around_change(now, was, context=6):
    """Where two texts differ, word by word, with a few words either side."""
    a, b = now.split(), was.split()
    start = 0
    while start < min(len(a), len(b)) and a[start] == b[start]:
        start += 1
    end = 0
    while end < min(len(a), len(b)) - start and a[-1 - end] == b[-1 - end]:
        end += 1

    def cut(words):
        first, last = max(0, start - context), len(words) - max(0, end - context)
        return ('... ' if first else '') + ' '.join(words[first:last]) + (' ...' if last < len(words) else '')
    return cut(a), cut(b)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('source')
    parser.add_argument('--replace', nargs=2, metavar=('OLD', 'NEW'))
    args = parser.parse_args()
    src = pathlib.Path(args.source)
    keys = key_names(src)
    langs = [l.strip() for l in (src / 'po/LINGUAS').read_text().splitlines()
             if l.strip() and not l.startswith('#')]
    faults = []

    catalogs = {p.stem for p in (src / 'po/man').glob('*.po')}
    for lang in sorted(catalogs - set(langs)):
        faults.append(f'po/man/{lang}.po: a language po/LINGUAS does not list')
    for lang in langs:
        if lang not in catalogs:
            faults.append(f'po/man/{lang}.po: missing (scripts/update-man-po makes it)')
    langs = [l for l in langs if l in catalogs]

    for lang in langs:
        path = src / f'po/man/{lang}.po'
        check = subprocess.run(['msgfmt', '--check', '-o', '/dev/null', str(path)],
                               capture_output=True, text=True)
        if check.returncode != 0:
            faults.append(f'po/man/{lang}.po: msgfmt --check:\n{check.stderr.rstrip()}')
        header = re.search(r'^"Language: ([^\\"]*)', path.read_text(encoding='utf-8'), re.M)
        if not header or header.group(1) != lang:
            faults.append(f'po/man/{lang}.po: its Language header is not {lang}')
        for e in parse(path):
            where = f'po/man/{lang}.po: "{short(e.msgid)}"'
            if e.obsolete:
                faults.append(f'{where}: obsolete, no longer in the English page')
            elif 'fuzzy' in e.flags:
                faults.append(f'{where}: fuzzy, its translation not yet checked')
            elif not e.msgstr:
                faults.append(f'{where}: untranslated')
            elif any(KEPT_ENGLISH in c for c in e.comments):
                if e.msgstr != e.msgid:
                    faults.append(f'{where}: the game prints this line in English, '
                                  f'the page must quote it so')
            else:
                window = any(WINDOW_TEXTS in c for c in e.comments)
                lost = sorted(kept(e.msgid, window, keys) - kept(e.msgstr, window, keys))
                if lost:
                    faults.append(f'{where}: the translation lacks, as it is: {" ".join(lost)}')

    with tempfile.TemporaryDirectory() as tmp:
        tmp = pathlib.Path(tmp)
        (tmp / 'data').mkdir()
        page = (src / PAGE).read_text(encoding='utf-8')
        if args.replace:
            old, new = args.replace
            if page.count(old) != 1:
                sys.exit(f'--replace: "{old}" occurs {page.count(old)} times in {PAGE}')
            page = page.replace(old, new)
        (tmp / PAGE).write_text(page, encoding='utf-8')
        shutil.copytree(src / 'po/man', tmp / 'po/man')
        update = subprocess.run(['po4a', '--no-translations', '--variable', 'langs=' + ' '.join(langs),
                                 'po/man/po4a.cfg'], cwd=tmp, capture_output=True, text=True)
        if update.returncode != 0:
            sys.exit(f'po4a failed:\n{update.stdout}{update.stderr}')

        now = {e.msgid for e in parse(tmp / 'po/man/tictactoe.6.pot')}
        committed = {e.msgid for e in parse(src / 'po/man/tictactoe.6.pot')}
        if now != committed:
            faults.append('po/man/tictactoe.6.pot is not the English page\'s template: '
                          'run scripts/update-man-po')

        changed, added, removed = {}, {}, {}
        for lang in langs:
            for e in parse(tmp / f'po/man/{lang}.po'):
                if e.obsolete:
                    removed.setdefault(e.msgid, []).append(lang)
                elif 'fuzzy' in e.flags:
                    changed.setdefault((e.msgid, e.previous), []).append(lang)
                elif not e.msgstr:
                    added.setdefault(e.msgid, []).append(lang)
        for (msgid, previous), which in changed.items():
            now, was = around_change(msgid, previous or '')
            faults.append(f'the English page\'s paragraph "{short(msgid, 60)}" changed:\n'
                          f'    now "{now}"\n    was "{was}"\n'
                          f'  still translated from the old text in: {" ".join(which)}')
        for msgid, which in added.items():
            faults.append(f'the English page\'s paragraph "{short(msgid)}" is new: '
                          f'not yet translated in: {" ".join(which)}')
        for msgid, which in removed.items():
            faults.append(f'"{short(msgid)}" is no longer in the English page but still in: '
                          f'{" ".join(which)}')

    for fault in faults:
        print(fault)
    if faults:
        print('After a change to the English page, run '
              'scripts/update-man-po and translate what it marks')
        return 1
    print(f'the manual page\'s catalogs are whole in: {" ".join(langs)}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
