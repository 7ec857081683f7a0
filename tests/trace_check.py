#!/usr/bin/env python3
"""Reads the per-process strace logs of one run (strace -ff -y -o PREFIX) and
fails on any file the traced processes created, changed or opened for
writing outside /dev, /proc and /sys, and on any socket that is not local.

Usage: trace_check.py CWD TRACE_FILE...
CWD is the directory the program was started in; relative paths resolve
against it (the program never changes directory).
"""

import os
import re
import sys

ALLOWED_ROOTS = ("/dev", "/proc", "/sys")

# Local sockets only. AF_UNIX carries the X connection and the session bus;
# AF_NETLINK talks to the local kernel (interface and route queries some
# libraries make) and reaches no other machine.
LOCAL_FAMILIES = {"AF_UNIX", "AF_LOCAL", "AF_NETLINK"}

OPEN_WRITE_FLAGS = {"O_WRONLY", "O_RDWR", "O_CREAT", "O_TRUNC", "O_TMPFILE"}

# Calls that change the file system, with where their paths are: (index of
# the directory fd or None, index of the path).
PATH_ARGS = {
    "creat": [(None, 0)],
    "mkdir": [(None, 0)], "mkdirat": [(0, 1)],
    "mknod": [(None, 0)], "mknodat": [(0, 1)],
    "rmdir": [(None, 0)], "unlink": [(None, 0)], "unlinkat": [(0, 1)],
    "rename": [(None, 0), (None, 1)],
    "renameat": [(0, 1), (2, 3)], "renameat2": [(0, 1), (2, 3)],
    "link": [(None, 1)], "linkat": [(2, 3)],
    "symlink": [(None, 1)], "symlinkat": [(1, 2)],
    "truncate": [(None, 0)],
    "chmod": [(None, 0)], "fchmodat": [(0, 1)],
    "chown": [(None, 0)], "lchown": [(None, 0)], "fchownat": [(0, 1)],
    "utime": [(None, 0)], "utimes": [(None, 0)], "utimensat": [(0, 1)], "futimesat": [(0, 1)],
    "setxattr": [(None, 0)], "lsetxattr": [(None, 0)],
    "removexattr": [(None, 0)], "lremovexattr": [(None, 0)],
}

LINE = re.compile(r"^(?P<name>\w+)\((?P<args>.*)\)\s+=\s+(?P<ret>-?\d+|\?)"
                  r"(?:<[^>]*>)?(?:\s+(?P<errno>E[A-Z0-9]+))?")


def split_args(text):
    """Splits a strace argument list at its top-level commas."""
    args, closers, quoted, escaped, start = [], [], False, False, 0
    pairs = {"{": "}", "[": "]", "(": ")"}
    for i, ch in enumerate(text):
        if quoted:
            if escaped:
                escaped = False
            elif ch == "\\":
                escaped = True
            elif ch == '"':
                quoted = False
        elif ch == '"':
            quoted = True
        elif ch in pairs:
            closers.append(pairs[ch])
        elif ch == "<" and i > 0 and text[i - 1].isdigit():
            closers.append(">")  # strace -y: 5</path/of/fd5>
        elif closers and ch == closers[-1]:
            closers.pop()
        elif ch == "," and not closers:
            args.append(text[start:i].strip())
            start = i + 1
    args.append(text[start:].strip())
    return args


def unquote(arg):
    """The string of a quoted strace argument, or None."""
    m = re.match(r'^"((?:[^"\\]|\\.)*)"', arg)
    if not m:
        return None
    raw = m.group(1)
    return re.sub(rb"\\([0-7]{1,3}|x[0-9a-fA-F]{2}|.)", _unescape, raw.encode()).decode(
        "utf-8", "replace")


def _unescape(m):
    code = m.group(1)
    if code[:1] == b"x":
        return bytes([int(code[1:], 16)])
    if code[:1].isdigit():
        return bytes([int(code, 8)])
    return {b"n": b"\n", b"t": b"\t", b"r": b"\r"}.get(code, code)


def fd_path(arg):
    """The path strace -y shows for a descriptor, as in 5</some/dir> or
    AT_FDCWD</some/dir>."""
    m = re.match(r"^(?:-?\d+|AT_FDCWD)<(.*)>$", arg)
    return m.group(1) if m else None


def resolve(path, dirfd, cwd):
    if path is None:
        return None
    base = (fd_path(dirfd) if dirfd else None) or cwd
    if not path:
        return os.path.normpath(base)
    return os.path.normpath(os.path.join(base, path))


def allowed(path):
    return path is not None and any(path == root or path.startswith(root + "/")
                                    for root in ALLOWED_ROOTS)


def check_line(line, cwd):
    """Returns a description of what the call did wrong, or None."""
    m = LINE.match(line)
    if not m:
        return None
    name, args = m.group("name"), split_args(m.group("args"))
    failed = m.group("ret") != "0" and m.group("ret").startswith("-")
    errno = m.group("errno")

    if name == "socket":
        family = args[0].split("|")[0] if args else "?"
        return None if family in LOCAL_FAMILIES else f"opens a socket of family {family}"
    if name in ("connect", "bind", "sendto"):
        fam = re.search(r"sa_family=(\w+)", m.group("args"))
        if fam and fam.group(1) not in LOCAL_FAMILIES:
            return f"{name} to an address of family {fam.group(1)}"
        if name == "bind" and fam and fam.group(1) in ("AF_UNIX", "AF_LOCAL"):
            # A named (not abstract) socket is a new file.
            sock = re.search(r'sun_path="([^"]*)"', m.group("args"))
            if sock and not allowed(resolve(sock.group(1), None, cwd)):
                return "binds a socket file"
        return None

    if name in ("open", "openat", "openat2"):
        at = name != "open"
        flags = set(re.findall(r"O_[A-Z]+", args[2 if at else 1] if len(args) > (2 if at else 1) else ""))
        if not flags & OPEN_WRITE_FLAGS:
            return None
        path = resolve(unquote(args[1 if at else 0]), args[0] if at else None, cwd)
        if allowed(path):
            return None
        return f"opens {path} with {'|'.join(sorted(flags & OPEN_WRITE_FLAGS))}" + (
            f" (failed: {errno})" if failed else "")

    if name in PATH_ARGS:
        paths = [resolve(unquote(args[p]), args[d] if d is not None else None, cwd)
                 for d, p in PATH_ARGS[name] if p < len(args)]
        # An existing directory is not created again: nothing changes.
        if name in ("mkdir", "mkdirat") and errno == "EEXIST":
            return None
        bad = [p for p in paths if not allowed(p)]
        if not bad:
            return None
        return f"{name} {' '.join(map(str, bad))}" + (f" (failed: {errno})" if failed else "")
    return None


def new_cwd(line, cwd):
    """The working directory after a successful chdir or fchdir."""
    m = LINE.match(line)
    if not m or m.group("ret") != "0" or m.group("name") not in ("chdir", "fchdir"):
        return cwd
    arg = split_args(m.group("args"))[0]
    return (resolve(unquote(arg), None, cwd) if m.group("name") == "chdir"
            else fd_path(arg) or cwd)


def main(argv):
    start_cwd, traces = argv[1], argv[2:]
    if not traces:
        print("no trace files", file=sys.stderr)
        return 2
    findings, calls, sockets = [], 0, []
    for trace in traces:
        pid = trace.rsplit(".", 1)[-1]
        # A thread or child starts out in the program's directory; only
        # changes seen in its own trace are followed.
        cwd = start_cwd
        with open(trace, encoding="utf-8", errors="replace") as f:
            for line in f:
                line = line.rstrip("\n")
                calls += 1
                cwd = new_cwd(line, cwd)
                if line.startswith(("socket(", "connect(", "bind(")):
                    sockets.append(f"  [{pid}] {line}")
                what = check_line(line, cwd)
                if what:
                    findings.append(f"  [{pid}] {what}\n      {line}")
    print(f"{len(traces)} processes/threads, {calls} traced calls")
    print("sockets:\n" + ("\n".join(sockets) if sockets else "  none"))
    if findings:
        print("writes or non-local sockets:\n" + "\n".join(findings))
        return 1
    print("no file written outside /dev, /proc and /sys; no non-local socket")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
