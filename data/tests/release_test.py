#!/usr/bin/python3
"""The version's state, as CMakeLists.txt states it (project()'s version,
TICTACTOE_RELEASE_TYPE and TICTACTOE_RELEASE_DATE), against every file that
repeats it: NEWS (its newest entry, and its released entries against the
AppStream release list), the built AppStream metadata (its newest release),
the built manual page's title line, debian/changelog (the upstream part
of its newest version, and its distribution: UNRELEASED while in
development), and the built program's --version, whose first line is
"tictactoe VERSION" as GNU programs print it. Fails naming the file that
disagrees and what it should say.

Then that make dist gives a released version's name only to the release's
tree: in a git repository of its own, with make-dist, CMakeLists.txt and
.gitattributes copied from the source tree, the commit that releases a
version makes its tarball, a later commit of that version is refused, and
so is a tree that differs from the release's tag.

Usage: release_test.py SOURCE_DIR METAINFO MAN_PAGE VERSION TYPE DATE PROGRAM
  VERSION: project()'s, without the development mark
"""

import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

# How a development version is named and how NEWS heads it.
DEVELOPMENT_MARK = "~dev"
NEWS_UNRELEASED = "not yet released"


def check_files(src, metainfo, man_page, version, kind, date):
    full = version + (DEVELOPMENT_MARK if kind == "development" else "")
    problems = []

    def check(path, what, found, expected):
        if found != expected:
            problems.append(f"{path}: {what} is {found!r}; for the {kind} version {full} of "
                            f"CMakeLists.txt it should be {expected!r}")

    news_path = f"{src}/NEWS"
    with open(news_path, encoding="utf-8") as f:
        news = re.findall(r"^Tic Tac Toe (\S+) \((\d{4}-\d\d-\d\d|" + NEWS_UNRELEASED + r")\)$", f.read(), re.M)
    if not news:
        problems.append(f"{news_path}: no entry headed 'Tic Tac Toe VERSION (YYYY-MM-DD)' "
                        f"or 'Tic Tac Toe VERSION ({NEWS_UNRELEASED})'")
    else:
        check(news_path, "the newest entry's heading", news[0],
              (version, date if kind == "stable" else NEWS_UNRELEASED))

    releases = [(r.get("version"), r.get("type", "stable"), r.get("date"))
                for r in ET.parse(metainfo).getroot().iter("release")]
    if not releases:
        problems.append(f"{metainfo}: no <release>")
    else:
        check(metainfo, "the newest release (version, type, date)", releases[0], (full, kind, date))
    news_released = [n for n in news if n[1] != NEWS_UNRELEASED]
    released = [(v, d) for v, t, d in releases if t == "stable"]
    if news_released != released:
        problems.append(f"{news_path}: the released entries {news_released} are not the metadata's "
                        f"stable releases {released}")

    with open(man_page, encoding="utf-8") as f:
        title = next((line for line in f if line.startswith(".TH ")), "")
    check(man_page, "the .TH line's date and source", tuple(shlex.split(title)[3:5]),
          (date, f"tictactoe {full}"))

    changelog = f"{src}/debian/changelog"
    checked = ["NEWS", f"{len(releases)} AppStream releases", "the manual page"]
    if not os.path.exists(changelog):
        print(f"{changelog}: not checked, as there is none: the release tarball leaves debian/ out")
    else:
        with open(changelog, encoding="utf-8") as f:
            top = re.match(r"tictactoe \(([^)]+)\) ([^;]+);", f.readline())
        upstream = re.sub(r"-[^-]*$", "", top.group(1)) if top else None
        check(changelog, "the newest entry's upstream version", upstream, full)
        checked.append("debian/changelog")
        distribution = top.group(2) if top else None
        if (distribution == "UNRELEASED") != (kind == "development"):
            problems.append(f"{changelog}: the newest entry is for {distribution!r}; "
                            + ("a development version is UNRELEASED" if kind == "development"
                               else "a release is not UNRELEASED"))
    if not problems:
        print(f"{kind} version {full} of {date}: {', '.join(checked[:-1])} and {checked[-1]} agree")
    return problems


def check_program(program, full):
    """--version's first line. It needs no display; offscreen, a program
    that took the option for no option would open its window, and the wait
    ends."""
    want = f"tictactoe {full}"
    try:
        run = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=10,
                             env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    except subprocess.TimeoutExpired:
        return [f"{program} --version: still running after 10 s, as if it knew no --version; "
                f"its first line should be {want!r}"]
    first = (run.stdout.splitlines() or [""])[0]
    if run.returncode != 0 or first != want:
        said = (run.stderr.strip() or "nothing").replace("\n", " / ")
        return [f"{program} --version: status {run.returncode}, first line {first!r}, "
                f"on standard error {said}; it should print {want!r} and exit 0"]
    print(f"{program} --version: {first!r}")
    return []


def check_released_names(src):
    """make-dist in a repository of its own, through a release and past it."""
    problems = []
    with tempfile.TemporaryDirectory() as repo:
        for name in ("scripts/make-dist", "shell/lib.sh", "CMakeLists.txt", ".gitattributes"):
            os.makedirs(os.path.dirname(f"{repo}/{name}"), exist_ok=True)
            shutil.copy2(f"{src}/{name}", f"{repo}/{name}")
        env = dict(os.environ, GIT_AUTHOR_NAME="t", GIT_AUTHOR_EMAIL="t@example.org",
                   GIT_COMMITTER_NAME="t", GIT_COMMITTER_EMAIL="t@example.org",
                   GIT_CONFIG_GLOBAL="/dev/null", GIT_CONFIG_NOSYSTEM="1")

        def git(*args):
            subprocess.run(["git", "-C", repo, *args], env=env, check=True, capture_output=True)

        def set_type(kind):
            path = f"{repo}/CMakeLists.txt"
            with open(path, encoding="utf-8") as f:
                text = f.read()
            text, n = re.subn(r"^set\(TICTACTOE_RELEASE_TYPE \w+\)$", f"set(TICTACTOE_RELEASE_TYPE {kind})",
                              text, flags=re.M)
            assert n == 1, "CMakeLists.txt has no set(TICTACTOE_RELEASE_TYPE ...) line"
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)

        def dist(step, wants_tarball):
            run = subprocess.run([f"{repo}/scripts/make-dist", f"{repo}/out"], env=env,
                                 capture_output=True, text=True)
            made = run.stdout.strip()
            said = (run.stderr.strip() or "nothing").replace("\n", " / ")
            if wants_tarball and (run.returncode != 0 or not made.endswith(".tar.xz")):
                problems.append(f"make dist {step}: wanted a tarball, got status {run.returncode}; it said {said}")
            elif not wants_tarball and run.returncode == 0:
                problems.append(f"make dist {step}: wanted a refusal, but it wrote {made}")
            else:
                print(f"make dist {step}: " + (os.path.basename(made) if wants_tarball else f"refused: {said}"))

        git("init", "-q")
        set_type("development")
        git("add", "-A")
        git("commit", "-q", "-m", "development")
        dist("at a development version", True)
        set_type("stable")
        git("commit", "-q", "-a", "-m", "release")
        dist("at the commit that releases the version", True)
        with open(f"{repo}/later", "w", encoding="utf-8") as f:
            f.write("a change after the release\n")
        git("add", "later")
        git("commit", "-q", "-m", "later")
        dist("at a later commit of the released version", False)
        git("tag", "v" + released_version(f"{repo}/CMakeLists.txt"), "HEAD~1")
        dist("at a later commit, the release tagged", False)
        git("checkout", "-q", "HEAD~1")
        dist("at the release's tag", True)
    return problems


def released_version(cmakelists):
    with open(cmakelists, encoding="utf-8") as f:
        return re.search(r"^ *VERSION ([0-9.]+)", f.read(), re.M).group(1)


def main():
    src, metainfo, man_page, version, kind, date, program = sys.argv[1:8]
    problems = check_files(src, metainfo, man_page, version, kind, date)
    problems += check_program(program, version + (DEVELOPMENT_MARK if kind == "development" else ""))
    if shutil.which("git"):
        problems += check_released_names(src)
    else:
        print("make dist's released names: not checked, for want of git")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
