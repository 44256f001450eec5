#!/usr/bin/python3
"""The screen-reader tasks done by keyboard with Orca running, and what Orca said at each step.

Runs the real program on a headless X server under openbox, in a D-Bus session of its own with
the accessibility bus, starts Orca with a debug log, presses the keys of each task with xdotool
and prints, step by step, the lines Orca spoke ("SPEECH OUTPUT" in its log). Speech itself goes
nowhere. A developer's check, not a test: Orca is not among the packages the tests install
(apt-get install orca). Needs the tests' python3-pyatspi, xdotool and openbox.

Usage: orca_tasks.py <program> [log]
"""

import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "accessibility"))
import atspi_client as base  # noqa: E402

SKIP = 77


def keys(*names, pause=0.4):
    for n in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", n], check=True)
        time.sleep(pause)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


class Orca:
    def __init__(self, log, root):
        self.log = log
        prefs = os.path.join(root, "orca")
        os.makedirs(prefs, exist_ok=True)
        self.proc = subprocess.Popen(["orca", "--replace", "-u", prefs, "--debug-file", log],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.seen = 0

    def said(self):
        """What Orca spoke since the last call."""
        try:
            with open(self.log, encoding="utf-8", errors="replace") as f:
                lines = f.read().splitlines()
        except OSError:
            return []
        new, self.seen = lines[self.seen:], len(lines)
        out = []
        for line in new:
            m = re.search(r"SPEECH OUTPUT: '(.*?)' ?\{", line)
            # Key echo ("F6 ", "return ") ends with a space; the rest is what a user hears read.
            if m and m.group(1).strip() and not m.group(1).endswith(" "):
                out.append(m.group(1))
        return out

    def stop(self):
        base.stop(self.proc)


def step(orca, what, *presses, typed=None, wait=2.5):
    """Presses the keys, then types the text, and prints what Orca said meanwhile."""
    orca.said()
    keys(*presses)
    if typed:
        type_text(typed)
    time.sleep(wait)
    heard = orca.said()
    print("\n## %s\n  keys: %s%s" % (what, " ".join(presses), (" typed %r" % typed) if typed else ""))
    for h in heard:
        print("  Orca: %s" % h)
    if not heard:
        print("  Orca: (nothing)")
    sys.stdout.flush()
    return heard


def tasks(pid):
    root = os.environ["XDG_RUNTIME_DIR"]
    log = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "orca-debug.out")
    orca = Orca(log, root)
    try:
        time.sleep(8)
        print("## start-up\n" + "\n".join("  Orca: " + s for s in orca.said()))
        step(orca, "the notice answered", "Return", wait=4)
        step(orca, "a tip closed if one shows", "Escape", wait=3)
        step(orca, "F6 to the ports tree", "F6")
        step(orca, "England found by typing", typed="England", wait=2)
        step(orca, "England opened, Dover typed", "Right", typed="Dover", wait=2)
        step(orca, "Dover chosen", "Return", wait=3)
        step(orca, "F6 to the date lists", "F6", "F6", wait=2)
        step(orca, "the day list: Down", "Down")
        step(orca, "the day list: Up", "Up")
        step(orca, "the day list opened (Alt+Down)", "alt+Down")
        step(orca, "the list: Down twice", "Down", "Down")
        step(orca, "Esc", "Escape")
        step(orca, "Tab to the month list", "Tab")
        step(orca, "Tab to the year list", "Tab")
        step(orca, "Tab on along the bars", "Tab")
        step(orca, "Esc back to the panes", "Escape")
        step(orca, "F6 to the tide times", "F6", "F6")
        step(orca, "the tide times: Down", "Down")
        step(orca, "the tide times: End", "End")
        step(orca, "the monthly table (Alt+V, T)", "alt+v", "t", wait=3)
        step(orca, "the table: calculate (Return)", "Return", wait=3)
        step(orca, "the table: Down", "Down")
        step(orca, "the height finder (Alt+V, H)", "alt+v", "h", wait=3)
        step(orca, "the height box: 4, Find", "ctrl+a", typed="4", wait=1)
        step(orca, "Return (Find)", "Return", wait=3)
        step(orca, "the graph page (Alt+V, G)", "alt+v", "g", wait=3)
        step(orca, "F6 to the ports tree", "F6", wait=2)
        step(orca, "the port's menu (Shift+F10)", "shift+F10", wait=2)
        step(orca, "Down to Nearest Ports", "Down", "Down", "Down", "Down")
        step(orca, "Right: the nearest ports", "Right")
        step(orca, "Down", "Down")
        step(orca, "Return: chosen", "Return", wait=3)
        step(orca, "the tidal log (Alt+V, L)", "alt+v", "l", wait=3)
        step(orca, "the chart (Alt+V, M)", "alt+v", "m", wait=4)
        step(orca, "Tab to the chart's toolbar", "Tab", "Tab", "Tab")
        return 0
    finally:
        orca.stop()
        if len(sys.argv) <= 2:
            print("\n(the whole debug log was %s)" % log)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    for t in ("orca", "xdotool", "openbox"):
        if not shutil.which(t):
            print("no %s installed" % t)
            return SKIP
    if not os.environ.get("NEAPWISE_ATSPI_SESSION"):
        base.__file__ = os.path.abspath(__file__)
        base.reexec_in_session()
    launcher = base.tool("at-spi-bus-launcher", "/usr/libexec", "/usr/lib/at-spi2-core")
    return base.run_in_session(launcher, "neapwise-orca-", tasks, window_manager=True)


if __name__ == "__main__":
    sys.exit(main())
