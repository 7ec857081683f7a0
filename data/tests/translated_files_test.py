#!/usr/bin/env python3
"""Checks that the desktop entry and the AppStream metadata, as built,
installed or packaged, speak every shipped language: the entry carries
Name, GenericName, Comment and Keywords in each (Keywords a list of the
translator's own, ended by a semicolon) and each of its actions' Name,
and the metadata its name, its summary and every paragraph of its
description. The summary, which software centres set in one line under the
name, keeps to 35 characters in every language, and the metadata has a
primary branding colour for the light and for the dark scheme, which those
centres draw behind the icon.

Usage: translated_files_test.py DESKTOP_ENTRY METAINFO LANG...
"""

import sys
import xml.etree.ElementTree as ET

KEYS = ("Name", "GenericName", "Comment", "Keywords")
LANG_ATTR = "{http://www.w3.org/XML/1998/namespace}lang"
SUMMARY_MAX = 35
SCHEMES = {"light", "dark"}


def desktop_groups(path):
    groups, group = {}, None
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = groups.setdefault(line, {})
            elif group is not None and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                group[key.strip()] = value.strip()
    return groups


def check_desktop(path, languages):
    groups = desktop_groups(path)
    keys = groups.get("[Desktop Entry]", {})
    problems = []
    actions = [a for a in keys.get("Actions", "").split(";") if a]
    for action in actions:
        group = groups.get(f"[Desktop Action {action}]", {})
        lacking = [lang for lang in languages if not group.get(f"Name[{lang}]")]
        if lacking:
            problems.append(f"{path}: the action {action}'s Name in no {' '.join(lacking)}")
    for lang in languages:
        lacking = [key for key in KEYS if not keys.get(f"{key}[{lang}]")]
        if lacking:
            problems.append(f"{path}: no {' '.join(lacking)} in {lang}")
        words = keys.get(f"Keywords[{lang}]", "")
        if words and not words.endswith(";"):
            problems.append(f"{path}: Keywords[{lang}] does not end with a semicolon")
        if words and words == keys.get("Keywords"):
            problems.append(f"{path}: Keywords[{lang}] is the English list")
    return problems


def locale_name(tag):
    """The locale's name (pt_BR) of an xml:lang value. msgfmt writes the name
    itself in gettext 0.21 (Debian 12) and a BCP 47 tag from 0.23 (Debian 13)
    on, with the script where the region implies one (pt-BR, zh-Hans-CN)."""
    language, *rest = tag.split("-")
    return "_".join([language] + [part for part in rest if not (len(part) == 4 and part.isalpha())])


def check_metainfo(path, languages):
    component = ET.parse(path).getroot()
    problems = []

    def by_language(elements):
        found = {}
        for element in elements:
            lang = element.get(LANG_ATTR)
            found.setdefault(locale_name(lang) if lang else None, []).append(element)
        return found

    names = by_language(component.findall("name"))
    summaries = by_language(component.findall("summary"))
    description = component.find("description")
    paragraphs = by_language(description) if description is not None else {}
    english = len(paragraphs.get(None, []))
    if not english:
        problems.append(f"{path}: no English description")
    for lang, elements in summaries.items():
        for text in (e.text or "" for e in elements):
            if len(text) > SUMMARY_MAX:
                problems.append(f"{path}: the summary in {lang or 'English'} has {len(text)} characters, "
                                f"more than {SUMMARY_MAX}: {text!r}")
    schemes = {c.get("scheme_preference") for c in component.iterfind("branding/color")
               if c.get("type") == "primary"}
    if not SCHEMES <= schemes:
        problems.append(f"{path}: no primary branding colour for the {' and '.join(sorted(SCHEMES - schemes))} "
                        "scheme")
    for lang in languages:
        lacking = [what for what, found in (("name", names), ("summary", summaries)) if lang not in found]
        if lacking:
            problems.append(f"{path}: no {' '.join(lacking)} in {lang}")
        translated = len(paragraphs.get(lang, []))
        if translated != english:
            problems.append(f"{path}: {translated} of the description's {english} paragraphs in {lang}")
    return problems


def main():
    desktop, metainfo, languages = sys.argv[1], sys.argv[2], sys.argv[3:]
    if not languages:
        print("no languages given", file=sys.stderr)
        return 2
    problems = check_desktop(desktop, languages) + check_metainfo(metainfo, languages)
    for problem in problems:
        print("FAIL:", problem, file=sys.stderr)
    if problems:
        return 1
    print(f"ok: the desktop entry and the metadata in {len(languages)} languages: {' '.join(languages)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
