#!/usr/bin/env python3
"""Runs a Windows test program under wine64 with a pseudo-terminal as COM200;
the terminal's other end sends every byte straight back.

usage: wine_pty.py <build dir> <program> [args...]

The program runs in a private Wine prefix made from the build's prepared one
(its registry copied, its drive C shared): the COM200 entry of the copied
registry names the terminal, and the prefix's own wineserver maps it when it
starts. The build's prefix and its running server are left untouched.
"""
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

PORT = "COM200"


def find_wine64():
    for c in (os.environ.get("MX_WINE64", ""), "/usr/lib/wine/wine64",
              "/usr/lib/x86_64-linux-gnu/wine/wine64", shutil.which("wine64") or ""):
        if c and os.access(c, os.X_OK):
            return c
    sys.exit("wine_pty: wine64 not found")


def private_prefix(build, terminal):
    shared = os.path.join(build, "wineprefix")
    if not os.path.isfile(os.path.join(shared, ".mx-ready")):
        sys.exit("wine_pty: the build's Wine prefix is not prepared")
    prefix = tempfile.mkdtemp(prefix="wineprefix-pty-", dir=build)
    for name in os.listdir(shared):
        src = os.path.join(shared, name)
        if os.path.isfile(src) and not os.path.islink(src):
            shutil.copy2(src, os.path.join(prefix, name))
    os.symlink(os.path.join(shared, "drive_c"), os.path.join(prefix, "drive_c"))
    os.mkdir(os.path.join(prefix, "dosdevices"))
    os.symlink("../drive_c", os.path.join(prefix, "dosdevices", "c:"))
    os.symlink("/", os.path.join(prefix, "dosdevices", "z:"))
    path = os.path.join(prefix, "system.reg")
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        reg = f.read()
    reg, n = re.subn(r'(\[Software\\\\Wine\\\\Ports\][^\[]*?)"%s"="/"' % PORT,
                     lambda m: m.group(1) + '"%s"="%s"' % (PORT, terminal), reg, count=1, flags=re.S)
    if n != 1:
        sys.exit("wine_pty: no %s entry in the prefix's port table" % PORT)
    with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
        f.write(reg)
    return prefix


def main():
    build, program, *args = sys.argv[1:]
    build = os.path.abspath(build)
    wine64 = find_wine64()
    wineserver = os.path.join(os.path.dirname(wine64), "wineserver")
    if not os.access(wineserver, os.X_OK):
        wineserver = shutil.which("wineserver")

    master, slave = pty.openpty()
    tty.setraw(master)
    tty.setraw(slave)
    prefix = private_prefix(build, os.ttyname(slave))

    stop = threading.Event()

    def loop():
        while not stop.is_set():
            ready, _, _ = select.select([master], [], [], 0.05)
            if ready:
                try:
                    os.write(master, os.read(master, 4096))
                except OSError:
                    return

    looper = threading.Thread(target=loop, daemon=True)
    looper.start()
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env.update(WINEPREFIX=prefix, WINEARCH="win64", WINEDEBUG=os.environ.get("MX_WINEDEBUG", "-all"),
               WINEDLLOVERRIDES="mscoree,mshtml=", MX_PTY_PORT=PORT)
    try:
        # Output through a file: Wine's helper processes would keep a pipe open.
        with tempfile.TemporaryFile() as out:
            rc = subprocess.call([wine64, program, *args], env=env, stdin=subprocess.DEVNULL,
                                 stdout=out, stderr=subprocess.STDOUT)
            subprocess.call([wineserver, "-k"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
            out.seek(0)
            sys.stdout.write(out.read().decode("utf-8", "replace"))
    finally:
        stop.set()
        looper.join(1)
        os.close(slave)
        os.close(master)
        shutil.rmtree(prefix, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
