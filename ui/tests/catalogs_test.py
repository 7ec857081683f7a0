#!/usr/bin/env python3
"""Checks the program's catalogs against the texts the sources have now.

lupdate extracts the texts again from the sources and brings a copy of
every catalog up to date with them, as a translator's update would; the
catalogs must need nothing from it. A text changed in English then fails
here by name, with the languages that still translate the old text, which
lupdate marks vanished, and those that lack the new one. The texts lupdate
finds must be those the tests' table lists as translated (form-layout.json),
so a text that slipped into the translator, a mark or an action name, say,
fails too. Each translation keeps the English text's placeholders (%1 ...),
its marks X and O, and, where the English has one, one access key (&).

Usage: catalogs_test.py LUPDATE FORM_LAYOUT_JSON --sources FILE... --catalogs FILE...
"""
import argparse
import collections
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

PLACEHOLDER = re.compile(r"%\d")
MARK = re.compile(r"(?<![A-Za-z])[XO](?![A-Za-z])")
LUPDATE_OPTIONS = ["-silent", "-locations", "none", "-no-ui-lines"]


def messages(path):
    """(context, source, translation element) for every message of a .ts file."""
    root = ET.parse(path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name")
        for message in context.iter("message"):
            yield name, message.findtext("source"), message.find("translation")


def marks(text):
    """The marks X and O a text names, leaving out access keys ("OK(&O)")."""
    return sorted(MARK.findall(re.sub(r"&.", "", text)))


def keys(text):
    """Access keys: single ampersands, "&&" being a literal one."""
    return len(re.findall(r"&(?!&)", text.replace("&&", "")))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("lupdate")
    parser.add_argument("layout")
    parser.add_argument("--sources", nargs="+", required=True)
    parser.add_argument("--catalogs", nargs="+", required=True)
    args = parser.parse_args()
    with open(args.layout, encoding="utf-8") as f:
        table = {(context, text) for context, texts in json.load(f)["translated"].items() for text in texts}

    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        fresh = os.path.join(tmp, "fresh.ts")
        subprocess.run([args.lupdate, *LUPDATE_OPTIONS, *args.sources, "-ts", fresh], check=True)
        extracted = {(c, s) for c, s, _ in messages(fresh)}
        for context, text in sorted(extracted - table):
            problems.append(f"the program translates {text!r} ({context}), which the tests' table "
                            "(FormLayout.h, TranslatedTexts) does not list")
        for context, text in sorted(table - extracted):
            problems.append(f"the tests' table lists {text!r} ({context}), which the program does "
                            "not pass through the translator")

        untranslated = collections.defaultdict(list)
        stale = collections.defaultdict(list)
        for catalog in args.catalogs:
            name = os.path.basename(catalog)
            language = re.fullmatch(r"[^_]+_(.+)\.ts", name).group(1)
            declared = ET.parse(catalog).getroot().get("language")
            if declared != language:
                problems.append(f"{name}: says its language is {declared!r}, where its name and "
                                f"po/LINGUAS say {language!r}: write language=\"{language}\" in its "
                                "TS element")
            copy = os.path.join(tmp, name)
            shutil.copyfile(catalog, copy)
            subprocess.run([args.lupdate, *LUPDATE_OPTIONS, *args.sources, "-ts", copy], check=True)
            for context, source, translation in messages(copy):
                kind = translation.get("type")
                text = translation.text or ""
                if kind in ("vanished", "obsolete"):
                    stale[(context, source)].append(language)
                elif kind == "unfinished" or not text:
                    untranslated[(context, source)].append(language)
                    continue
                if kind is not None:
                    continue
                if sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(source)):
                    problems.append(f"{language}: {text!r} has other placeholders than {source!r}")
                if marks(text) != marks(source):
                    problems.append(f"{language}: {text!r} has other marks (X, O) than {source!r}")
                if keys(text) != keys(source):
                    problems.append(f"{language}: {text!r} has other access keys (&) than {source!r}")
        for (context, source), languages in sorted(untranslated.items()):
            problems.append(f"{source!r} ({context}) has no translation in: {' '.join(languages)}")
        for (context, source), languages in sorted(stale.items()):
            problems.append(f"{source!r} ({context}) is no longer in the program, but still translated in: "
                            f"{' '.join(languages)}")

    for p in problems:
        print(p)
    if problems:
        print("After a change of the English texts: cmake --build build/default --target ui_lupdate, "
              "then translate what it marks unfinished and drop what it marks vanished (CONTRIBUTING.md).")
        return 1
    print(f"{len(args.catalogs)} catalogs, each with all {len(extracted)} texts the program translates")
    return 0


if __name__ == "__main__":
    sys.exit(main())
