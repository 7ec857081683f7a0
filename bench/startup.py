#!/usr/bin/env python3
"""Start-up cost of the game against an empty Qt Widgets window.

Each run starts a program on a private Xvfb server, waits for its window to be
mapped, sends it the window manager's close request (WM_DELETE_WINDOW, what a
click on the close box sends) and waits for the process to exit. Peak memory
is the child's maximum resident set size as wait4 reports it. The programs
take turns run by run, and each round starts with the next one, so that drift
in the machine's speed falls on all alike. Figures are medians, and ratios
against the empty window measured in the same run.

The first REFERENCE is the practical floor the game is held to: a window
that paints text, as every program with text pays for fonts.

Every program runs in English (LANG=C.UTF-8, the other locale variables
unset); --language LOCALE runs the game also under LANG=LOCALE, taking its
turn with the others, against the game in English. The locale need not be
generated: Qt reads the variables, and the game its catalog, either way.

Usage: startup.py [--runs N] [--warmup N] [--language LOCALE]... EMPTY GAME [REFERENCE...]
"""

import argparse
import ctypes
import ctypes.util
import os
import select
import statistics
import subprocess
import sys
import tempfile
import time

# From X.h.
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
MAP_NOTIFY = 19
CLIENT_MESSAGE = 33
ANY_PROPERTY_TYPE = 0
CURRENT_TIME = 0

# How far the game's peak memory may lie above the practical floor.
FLOOR_AIM_MIB = 1.0
# How much longer the game may take to start in another language than in English.
LANGUAGE_AIM_RATIO = 1.05
LOCALE_VARIABLES = ("LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE")
ENGLISH = "C.UTF-8"
WINDOW_TIMEOUT_S = 20.0
EXIT_TIMEOUT_S = 20.0


class XMapEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("event", ctypes.c_ulong),
        ("window", ctypes.c_ulong),
        ("override_redirect", ctypes.c_int),
    ]


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class XEvent(ctypes.Union):
    _fields_ = [
        ("type", ctypes.c_int),
        ("xmap", XMapEvent),
        ("xclient", XClientMessageEvent),
        ("pad", ctypes.c_long * 24),
    ]


ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def load_xlib():
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XConnectionNumber.argtypes = [ctypes.c_void_p]
    xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XPending.argtypes = [ctypes.c_void_p]
    xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(XEvent)]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                ctypes.c_long, ctypes.POINTER(XEvent)]
    xlib.XFlush.argtypes = [ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    xlib.XFree.argtypes = [ctypes.c_void_p]
    xlib.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    xlib.XSetErrorHandler.restype = ctypes.c_void_p
    xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER]
    return xlib


class Display:
    """The driver's own connection: it watches windows being mapped on the
    root and sends the close requests."""

    def __init__(self, name):
        self.x = load_xlib()
        # A window may be gone by the time it is asked about; that is no
        # reason for Xlib's default handler to end the driver.
        self._ignore_errors = ERROR_HANDLER(lambda _dpy, _err: 0)
        self.x.XSetErrorHandler(self._ignore_errors)
        self.dpy = self.x.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")
        self.fd = self.x.XConnectionNumber(self.dpy)
        self.root = self.x.XDefaultRootWindow(self.dpy)
        self.wm_protocols = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        self.wm_delete_window = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        self.net_wm_pid = self.x.XInternAtom(self.dpy, b"_NET_WM_PID", 0)
        self.x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        self.x.XSync(self.dpy, 0)

    def close(self):
        self.x.XCloseDisplay(self.dpy)

    def window_pid(self, window):
        actual_type = ctypes.c_ulong()
        actual_format = ctypes.c_int()
        nitems = ctypes.c_ulong()
        after = ctypes.c_ulong()
        prop = ctypes.c_void_p()
        status = self.x.XGetWindowProperty(
            self.dpy, window, self.net_wm_pid, 0, 1, 0, ANY_PROPERTY_TYPE,
            ctypes.byref(actual_type), ctypes.byref(actual_format), ctypes.byref(nitems),
            ctypes.byref(after), ctypes.byref(prop))
        if status != 0 or not prop.value:
            return None
        try:
            if actual_format.value != 32 or nitems.value < 1:
                return None
            # Format-32 items come back as C longs.
            return ctypes.cast(prop, ctypes.POINTER(ctypes.c_long))[0]
        finally:
            self.x.XFree(prop)

    def wait_mapped(self, pid, pidfd, deadline):
        """Returns the first top-level window of process pid to be mapped;
        pidfd turns readable if the process ends first."""
        event = XEvent()
        while True:
            while self.x.XPending(self.dpy):
                self.x.XNextEvent(self.dpy, ctypes.byref(event))
                if event.type == MAP_NOTIFY and not event.xmap.override_redirect:
                    if self.window_pid(event.xmap.window) == pid:
                        return event.xmap.window
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise TimeoutError(f"process {pid} mapped no top-level window in {WINDOW_TIMEOUT_S:.0f} s")
            ready, _, _ = select.select([self.fd, pidfd], [], [], remaining)
            if pidfd in ready:
                raise RuntimeError(f"process {pid} ended before showing its window")

    def request_close(self, window):
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = window
        event.xclient.message_type = self.wm_protocols
        event.xclient.format = 32
        event.xclient.data[0] = self.wm_delete_window
        event.xclient.data[1] = CURRENT_TIME
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(event))
        self.x.XFlush(self.dpy)


def start_xvfb():
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
         "-nolisten", "tcp", "-noreset"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 20
    while not number.endswith(b"\n"):
        if time.monotonic() > deadline or server.poll() is not None:
            why = ("gave no display number in 20 s" if server.poll() is None
                   else f"ended with status {server.returncode} before giving its display number")
            server.kill()
            raise RuntimeError(f"Xvfb {why}")
        ready, _, _ = select.select([read_end], [], [], 0.5)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                server.kill()
                raise RuntimeError("Xvfb gave no display number")
            number += chunk
    os.close(read_end)
    return server, ":" + number.decode().strip()


def run_once(display, program, env, errors):
    """Returns (ms to window mapped, ms to process exit, peak RSS in KiB).
    What the program writes to standard error goes to the file errors."""
    start = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], env, file_actions=[
        (os.POSIX_SPAWN_OPEN, 2, errors, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)])
    # Readable once the process has ended, which select can wait for.
    pidfd = os.pidfd_open(pid)
    try:
        window = display.wait_mapped(pid, pidfd, time.monotonic() + WINDOW_TIMEOUT_S)
        shown = time.perf_counter_ns()
        display.request_close(window)
        exited, _, _ = select.select([pidfd], [], [], EXIT_TIMEOUT_S)
        if not exited:
            raise TimeoutError(f"the program did not exit in {EXIT_TIMEOUT_S:.0f} s of the close request")
        ended = time.perf_counter_ns()
        _, status, usage = os.wait4(pid, 0)
    except BaseException as error:
        if isinstance(error, (RuntimeError, TimeoutError)):
            error.args = (f"{program}: {error}{said(errors)}",)
        try:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        raise
    finally:
        os.close(pidfd)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise RuntimeError(f"{program} ended with status {status:#x}{said(errors)}")
    return (shown - start) / 1e6, (ended - start) / 1e6, usage.ru_maxrss


def said(errors):
    with open(errors, encoding="utf-8", errors="replace") as f:
        text = f.read().strip()
    return f"; it said: {text}" if text else ""


def rotated(items, by):
    by %= len(items)
    return items[by:] + items[:by]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--runs", type=int, default=20, help="timed runs of each program")
    parser.add_argument("--warmup", type=int, default=2, help="untimed runs of each first")
    parser.add_argument("baseline", help="the empty window program")
    parser.add_argument("game", help="the program held to the aim")
    parser.add_argument("references", nargs="*",
                        help="more programs shown for comparison, the practical floor first")
    parser.add_argument("--language", action="append", default=[], metavar="LOCALE",
                        help="run the game also under LANG=LOCALE")
    args = parser.parse_args()
    names = [args.baseline, *args.references, args.game]
    # Each run: (its name in the table, the program, its LANG).
    runs = [(os.path.basename(name), os.path.abspath(name), ENGLISH) for name in names]
    runs += [(f"{os.path.basename(args.game)} {locale.split('.')[0]}", os.path.abspath(args.game), locale)
             for locale in args.language]

    server, display_name = start_xvfb()
    display = None
    runtime_dir = tempfile.TemporaryDirectory(prefix="startup-bench-")
    try:
        display = Display(display_name)
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XAUTHORITY", *LOCALE_VARIABLES)}
        env["DISPLAY"] = display_name
        env["QT_QPA_PLATFORM"] = "xcb"
        env["XDG_RUNTIME_DIR"] = runtime_dir.name
        errors = os.path.join(runtime_dir.name, "stderr")

        def run(entry):
            _, program, locale = entry
            return run_once(display, program, {**env, "LANG": locale}, errors)

        # Untimed: fills the page cache and the font caches for all alike.
        for _ in range(args.warmup):
            for entry in runs:
                run(entry)

        samples = {entry[0]: [] for entry in runs}
        for i in range(args.runs):
            for entry in rotated(runs, i):
                samples[entry[0]].append(run(entry))
    finally:
        if display is not None:
            display.close()
        server.terminate()
        server.wait()
        runtime_dir.cleanup()

    medians = {}
    for label, taken in samples.items():
        shown, ended, rss = zip(*taken)
        medians[label] = (statistics.median(shown), statistics.median(ended),
                          statistics.median(rss) / 1024)

    labels = [entry[0] for entry in runs]
    base = medians[labels[0]]
    print(f"Start-up on Xvfb, medians of {args.runs} runs of each program, taken in turn")
    print(f"{'':18}{'to shown':>10}{'to exit':>10}{'peak RSS':>11}"
          f"{'shown':>9}{'exit':>8}{'RSS':>11}")
    print(f"{'':18}{'(ms)':>10}{'(ms)':>10}{'(MiB)':>11}"
          f"{'ratio':>9}{'ratio':>8}{'(MiB)':>11}")
    for label in labels:
        shown, ended, rss = medians[label]
        print(f"{label:18}{shown:10.1f}{ended:10.1f}{rss:11.1f}"
              f"{shown / base[0]:8.2f}x{ended / base[1]:7.2f}x{rss - base[2]:+11.1f}")
    # The practical floor: the first reference, a window that paints text as
    # the game does; any program with text pays that much.
    game = medians[labels[len(names) - 1]]
    floor_name = names[1] if args.references else args.baseline
    floor = medians[labels[1]] if args.references else base
    ratio = game[1] / floor[1]
    extra = game[2] - floor[2]
    print(f"{os.path.basename(args.game)} against {os.path.basename(floor_name)}, the practical floor:"
          f" start-up to exit {ratio:.2f}x, peak memory {extra:+.1f} MiB"
          f" (aim: within {FLOOR_AIM_MIB} MiB, {'met' if extra <= FLOOR_AIM_MIB else 'missed'})")
    for label, _, locale in runs[len(names):]:
        other = medians[label]
        shown_ratio, exit_ratio = other[0] / game[0], other[1] / game[1]
        met = max(shown_ratio, exit_ratio) <= LANGUAGE_AIM_RATIO
        print(f"{os.path.basename(args.game)} under LANG={locale} against English: to shown {shown_ratio:.2f}x,"
              f" to exit {exit_ratio:.2f}x, peak memory {other[2] - game[2]:+.1f} MiB"
              f" (aim: within {LANGUAGE_AIM_RATIO}x, {'met' if met else 'missed'})")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except (OSError, RuntimeError, TimeoutError) as error:
        sys.exit(f"startup.py: {error}")
