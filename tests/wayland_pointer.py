#!/usr/bin/python3
"""Moves the pointer of a Wayland desktop and clicks with it, as a player's
mouse would: the compositor takes the input as its own and sends it to
whichever window is there. KWin takes it over its fake-input protocol,
mutter through its remote-desktop interface on the session bus.

Usage: wayland_pointer.py kwin|mutter
  Reads lines of screen points, "X,Y[:move] ...", from standard input; goes
  to each point of a line in turn and clicks the left button there, or with
  ":move" only goes there, and "click" clicks where the pointer is; then
  answers "done" on standard output. One pointer for the whole run: mutter
  drops what a new one is sent at first.
"""

import os
import socket
import struct
import sys
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

BTN_LEFT = 0x110
# Long enough for a toolkit to see a press and a release as a click, and
# each click as its own.
SETTLE_S = 0.05


class KWinFakeInput:
    """A Wayland client of its own that binds org_kde_kwin_fake_input."""

    AUTHENTICATE, BUTTON, MOTION_ABSOLUTE = 0, 2, 9

    def __init__(self):
        path = os.path.join(os.environ["XDG_RUNTIME_DIR"], os.environ["WAYLAND_DISPLAY"])
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""
        registry, done = 2, 3
        self.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        self.send(1, 0, struct.pack("<I", done))  # wl_display.sync
        name = None
        for obj, opcode, body in self.events(until=(done, 0)):
            if obj == registry and opcode == 0:  # wl_registry.global
                number, interface, version = self.global_event(body)
                if interface == "org_kde_kwin_fake_input":
                    name = (number, min(version, 4))
        if name is None or name[1] < 3:
            raise RuntimeError("KWin offers no fake input with absolute motion")
        self.input = 4
        self.send(registry, 0, struct.pack("<I", name[0]) + self.string("org_kde_kwin_fake_input")
                  + struct.pack("<II", name[1], self.input))
        self.send(self.input, self.AUTHENTICATE, self.string("tests") + self.string("clicks the game"))
        self.roundtrip()

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    @staticmethod
    def global_event(body):
        number, length = struct.unpack_from("<II", body)
        interface = body[8:8 + length - 1].decode()
        version = struct.unpack_from("<I", body, 8 + length + (-length % 4))[0]
        return number, interface, version

    def send(self, obj, opcode, body=b""):
        self.sock.sendall(struct.pack("<II", obj, ((8 + len(body)) << 16) | opcode) + body)

    def events(self, until):
        while True:
            while len(self.buffer) < 8 or len(self.buffer) < (struct.unpack_from("<I", self.buffer, 4)[0] >> 16):
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise RuntimeError("KWin closed the connection")
                self.buffer += chunk
            obj, word = struct.unpack_from("<II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if obj == 1 and opcode == 0:  # wl_display.error
                raise RuntimeError(f"KWin refused a request: {body!r}")
            yield obj, opcode, body
            if (obj, opcode) == until:
                return

    def roundtrip(self):
        self.send(1, 0, struct.pack("<I", 5))
        for _ in self.events(until=(5, 0)):
            pass

    def move(self, x, y):
        self.send(self.input, self.MOTION_ABSOLUTE, struct.pack("<ii", x * 256, y * 256))
        self.roundtrip()

    def button(self, pressed):
        self.send(self.input, self.BUTTON, struct.pack("<II", BTN_LEFT, 1 if pressed else 0))
        self.roundtrip()


class MutterRemoteDesktop:
    """A remote-desktop session of mutter's. Without a screen cast it moves
    the pointer only by steps, so each move goes to the top left corner
    first, by a long step up and left, and steps from there."""

    SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
    # Steps within one of the screen's frames are merged into one, and one
    # that reaches past the corner is clamped there whole.
    FRAME_S = 0.1

    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.path = self.call("/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
                              "CreateSession", None).unpack()[0]
        self.call(self.path, self.SESSION, "Start", None)

    def call(self, path, interface, method, args):
        return self.bus.call_sync("org.gnome.Mutter.RemoteDesktop", path, interface, method, args,
                                  None, Gio.DBusCallFlags.NONE, 5000, None)

    def step(self, dx, dy):
        self.call(self.path, self.SESSION, "NotifyPointerMotionRelative", GLib.Variant("(dd)", (dx, dy)))

    def move(self, x, y):
        self.step(-1e5, -1e5)
        time.sleep(self.FRAME_S)
        self.step(x, y)

    def button(self, pressed):
        self.call(self.path, self.SESSION, "NotifyPointerButton", GLib.Variant("(ib)", (BTN_LEFT, pressed)))


def main():
    pointers = {"kwin": KWinFakeInput, "mutter": MutterRemoteDesktop}
    if len(sys.argv) != 2 or sys.argv[1] not in pointers:
        print(__doc__, file=sys.stderr)
        return 2
    pointer = pointers[sys.argv[1]]()
    for line in sys.stdin:
        for point in line.split():
            where, _, how = point.partition(":")
            if where != "click":
                x, y = (int(v) for v in where.split(","))
                pointer.move(x, y)
                time.sleep(SETTLE_S)
            if how != "move":
                pointer.button(True)
                time.sleep(SETTLE_S)
                pointer.button(False)
                time.sleep(SETTLE_S)
        print("done", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
