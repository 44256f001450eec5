#!/usr/bin/python3
"""The screen-reader tasks done by keyboard with Orca running, and what Orca said at each step.

Runs the real program on a headless X server under openbox, in a D-Bus session of its own with
the accessibility bus, starts Orca with a debug log, presses the keys of each task with xdotool
and prints, step by step, the lines Orca spoke ("SPEECH OUTPUT" in its log; key echo left out).
Speech itself goes nowhere. Before each step it waits over AT-SPI until the focus is where the
step needs it; after the keys, until Orca's log has been quiet for a while, so what Orca said is
given to the step during which it was logged. Speech logged between steps is shown as such.

A developer's check, not a test: Orca is not among the packages the tests install
(apt-get install orca). Needs the tests' python3-pyatspi, xdotool and openbox.

Usage: orca_tasks.py <program> [log]
"""

import os
import re
import shutil
import subprocess
import sys
import threading
import time
import tty

sys.dont_write_bytecode = True
here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "accessibility"))
import atspi_client as base  # noqa: E402
import keyboard_tasks as kt  # noqa: E402

SKIP = 77
QUIET = 1.5  # seconds without new speech that end a step
LONGEST = 20  # a step's bound, however much Orca says
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{'", re.S)


def keys(*names):
    for n in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", n], check=True)
        time.sleep(0.2)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)


class Orca:
    """Orca with its debug log written through a pseudo-terminal: to a terminal Python writes
    each line at once, to a file only when its buffer fills, long after the step that spoke."""

    def __init__(self, log, root):
        prefs = os.path.join(root, "orca")
        os.makedirs(prefs, exist_ok=True)
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.data = b""
        self.lock = threading.Lock()
        self.file = open(log, "wb")
        threading.Thread(target=self.pump, daemon=True).start()
        self.proc = subprocess.Popen(["orca", "--replace", "-u", prefs, "--debug-file", os.ttyname(self.slave)],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.offset = 0  # where the speech not yet given to a step begins

    def pump(self):
        while True:
            try:
                chunk = os.read(self.master, 65536)
            except OSError:
                return
            if not chunk:
                return
            with self.lock:
                self.data += chunk
            self.file.write(chunk)
            self.file.flush()

    def text(self):
        """The log from the offset up to its last whole line, and where that ends."""
        with self.lock:
            data = self.data[self.offset:]
        cut = data.rfind(b"\n") + 1
        return data[:cut].decode("utf-8", "replace"), self.offset + cut

    def take(self):
        """The lines spoken since the last call, key echo ("F6 ", "return ") among them."""
        text, self.offset = self.text()
        return [s for s in SPEECH.findall(text) if s.strip()]

    def quiet(self, started):
        """Waits until no speech has been logged for QUIET seconds (LONGEST at most)."""
        count, last = -1, started
        while time.monotonic() - started < LONGEST:
            n = len(SPEECH.findall(self.text()[0]))
            if n != count:
                count, last = n, time.monotonic()
            elif time.monotonic() - last >= QUIET:
                return
            time.sleep(0.1)

    def stop(self):
        base.stop(self.proc)
        os.close(self.slave)
        self.file.close()


def cut(s, most=200):
    return s if len(s) <= most else s[:most] + "…"


class Steps:
    def __init__(self, orca, reader):
        self.orca, self.r = orca, reader

    def show(self, title, heard):
        print("\n## %s" % title)
        echo = [h.strip() for h in heard if h.endswith(" ")]
        if echo:
            print("  (key echo: %s)" % " | ".join(echo))
        said = [h for h in heard if not h.endswith(" ")]
        for h in said:
            print("  Orca: %s" % cut(h))
        if not said:
            print("  Orca: (nothing)")
        sys.stdout.flush()

    def step(self, what, *presses, typed=None, need=None, then=None):
        """need: (what, pred(focused)) that must hold before the keys; then: (what, fn(since))
        waited for after them, since the count of focus events before the keys. Prints what Orca said during the step."""
        if need:
            self.r.focus_is(need[0], need[1], timeout=30)
        between = self.orca.take()
        if between:
            self.show("(between steps)", between)
        since = len(self.r.heard)
        started = time.monotonic()
        keys(*presses)
        if typed:
            type_text(typed)
        note = ""
        if then:
            try:
                self.r.wait(then[0], lambda: then[1](since), timeout=15)
            except AssertionError:
                note = "  NOT REACHED: %s (focus on %s)" % (then[0], kt.describe(self.r.focused()))
        self.orca.quiet(started)
        self.show("%s\n  keys: %s%s" % (what, " ".join(presses), (" typed %r" % typed) if typed else ""),
                  self.orca.take())
        print("  focus: %s" % kt.describe(self.r.focused()))
        if note:
            print(note)
        return not note

    def until(self, what, key, done, most=12, need=None):
        """Presses key, a step each time, until done(focused) holds."""
        for _ in range(most):
            if self.step(what, key, need=need, then=(what, lambda since: (lambda f: f is not None and done(f))(
                    self.r.focused()))):
                return
            need = None
        raise AssertionError("%s never reached (focus on %s)" % (what, kt.describe(self.r.focused())))


def named(*names):
    return lambda f: f.name in names


def starts(prefix, role=None):
    return lambda f: f.name.startswith(prefix) and (role is None or base.role(f) == role)


def tasks(pid):
    import pyatspi
    root = os.environ["XDG_RUNTIME_DIR"]
    log = sys.argv[2] if len(sys.argv) > 2 else os.path.join(root, "orca-debug.out")
    desktop = pyatspi.Registry.getDesktop(0)
    app = base.wait_for("the program on the accessibility bus",
                        lambda: next((a for a in base.children(desktop) if a.get_process_id() == pid), None))
    # pyatspi's warnings about Qt's events would bury the steps.
    noise = os.open(log + ".stderr", os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    os.dup2(noise, 2)
    r = kt.Reader(app)
    r.focus_is("the notice's OK button", lambda f: f.name == "OK")
    orca = Orca(log, root)
    try:
        base.wait_for("Orca on", lambda: "Screen reader on" in orca.text()[0])
        orca.quiet(time.monotonic())
        s = Steps(orca, r)
        s.show("start-up", orca.take())
        s.step("the notice answered", "Return", need=("the notice's OK", named("OK")),
               then=("the tip or the frame", lambda since: r.focused() is not None and r.focused().name != "OK"))
        tip = r.focused()
        if tip is not None and base.role(tip) in ("check box", "push button"):
            s.step("the tip closed", "Escape", then=("the frame active", lambda since: any(
                base.role(w) == "frame" and w.getState().contains(pyatspi.STATE_ACTIVE) for w in base.children(app))))
        main = next(w for w in base.children(app) if base.role(w) == "frame" and
                    w.getState().contains(pyatspi.STATE_ACTIVE))
        tree = base.find(main, lambda c: base.role(c) == "tree" and c.name == "Ports")
        lists = {n: base.find(main, lambda c, n=n: base.role(c) == "combo box" and c.name == n)
                 for n in ("Day", "Month", "Year")}

        def text_of(name):
            return lists[name].queryText().getText(0, -1)

        def reads(name, want):
            return ("the %s list reading %r" % (name, want), lambda since: text_of(name) == want)

        # 1. Dover, England in the ports tree; 28 Mar 2027 by the toolbar's date lists.
        print("\n# 1. Dover, England; 28 Mar 2027 by the date lists")
        s.until("F6 to the ports tree", "F6", lambda f: kt.in_tree(f, tree))
        s.step("England found by typing", typed="England", then=("England", lambda since: r.focused().name == "England"))
        s.step("England opened", "Right", need=("England", named("England")), then=(
            "England open", lambda since: r.focused().getState().contains(pyatspi.STATE_EXPANDED)))
        time.sleep(2)  # the tree's search starts anew after a pause
        s.step("Dover found by typing", typed="Dover", then=("Dover", lambda since: r.focused().name == "Dover, England"))
        s.step("Dover chosen", "Return", need=("Dover", named("Dover, England")), then=(
            "the graph of Dover", lambda since: base.find(main, lambda c: base.role(c) == "chart" and
                                                           c.name.startswith("Dover, England - "))))
        s.until("F6 to the day list", "F6", named("Day"))
        day = ("the day list", named("Day"))
        was = text_of("Day")
        s.step("the day list: Down", "Down", need=day, then=("the day changed", lambda since: text_of("Day") != was))
        s.step("the day list: Up", "Up", need=day, then=reads("Day", was))
        s.step("the day list: End", "End", need=day, then=reads("Day", "31"))
        for d in ("30", "29", "28"):
            s.step("the day list: Up", "Up", need=day, then=reads("Day", d))
        s.step("Tab to the month list", "Tab", need=day, then=("the month list", lambda since: r.focused().name == "Month"))
        month = ("the month list", named("Month"))
        s.step("the month list: Home", "Home", need=month, then=reads("Month", "January"))
        s.step("the month list opened (F4)", "F4", need=month, then=(
            "the month list open", lambda since: lists["Month"].getState().contains(pyatspi.STATE_EXPANDED)))
        s.step("the open list: Down", "Down", then=reads("Month", "February"))
        s.step("the open list: Down", "Down", then=reads("Month", "March"))
        s.step("Return picks March", "Return", then=(
            "the month list closed", lambda since: not lists["Month"].getState().contains(pyatspi.STATE_EXPANDED)))
        s.step("Tab to the year list", "Tab", need=month, then=("the year list", lambda since: r.focused().name == "Year"))
        year = ("the year list", named("Year"))
        s.step("the year list opened (Alt+Down)", "alt+Down", need=year, then=(
            "the year list open", lambda since: lists["Year"].getState().contains(pyatspi.STATE_EXPANDED)))
        for _ in range(5):
            if text_of("Year") == "2027":
                break
            was = text_of("Year")
            s.step("the open list: Down", "Down", then=("the year changed", lambda since: text_of("Year") != was))
        s.step("Return picks 2027", "Return", then=(
            "the graph of 28 Mar 2027", lambda since: base.find(main, lambda c: base.role(c) == "chart" and
                                                                 c.name.endswith(" 28 Mar 2027"))))
        s.step("Esc back to the panes", "Escape", need=year, then=(
            "the focus off the bars", lambda since: base.role(r.focused()) not in ("combo box", "push button")))

        # 2. The high and low waters in the tide times.
        print("\n# 2. The tide times")
        times = base.find(main, lambda c: base.role(c) == "list" and c.name == "Tide times")
        in_times = ("the tide times", lambda f: f == times or f.parent == times)
        s.until("F6 to the tide times", "F6", in_times[1])
        rows = [c.name for c in base.children(times)]

        def on_row(i):
            return ("the row %r" % rows[i], lambda since: r.focused().name == rows[i])
        for key, i in (("Down", 1), ("Down", 2), ("Up", 1), ("End", len(rows) - 1), ("Home", 0)):
            s.step("the tide times: %s" % key, key, need=in_times, then=on_row(i))

        # 3. The row for the 28th in the monthly table.
        print("\n# 3. The monthly table")
        s.step("the View menu (Alt+V)", "alt+v", then=("a View menu item", lambda since: any(
            h[0] == "menu item" for h in r.heard[since:])))
        s.step("T: the monthly table", "t", then=("the table focused", lambda since: starts("Tide table")(
            r.focused()) or starts("Tide table")(r.focused().parent)))
        table = base.find(main, lambda c: base.role(c) == "table" and c.name.startswith("Tide table"))
        in_table = ("the monthly table", lambda f: f == table or f.parent == table)
        if not base.children(table):
            s.step("Return: calculate", "Return", need=in_table, then=(
                "the table's rows", lambda since: base.children(table) and r.focused().parent == table))
        print("  (the table's rows: %s)" % [c.name.split(":")[0] for c in base.children(table)])
        # The table is a grid of days: Up and Down move by a line of it, Left and Right by a day.
        for key in ("Up", "Down", "Down", "Right", "Left"):
            was = r.focused()
            s.step("the table: %s" % key, key, need=in_table, then=(
                "another row", lambda since: r.focused() != was and r.focused().name != was.name))

        # 4. A tidal-log entry.
        print("\n# 4. A tidal-log entry")
        s.step("the View menu (Alt+V)", "alt+v", then=("a View menu item", lambda since: any(
            h[0] == "menu item" for h in r.heard[since:])))
        s.step("L: the tidal log", "l", then=("the log", lambda since: base.find(
            main, lambda c: base.role(c) == "table" and c.name == "Tide Log" and base.visible(c))))
        log_table = base.find(main, lambda c: base.role(c) == "table" and c.name == "Tide Log" and base.visible(c))
        before = len(base.children(log_table))
        was = r.focused()
        s.step("Insert", "Insert", then=("the focus moved or a row more", lambda since: r.focused() != was or
                                          len(base.children(log_table)) > before))
        # Insert is Orca's own modifier key: pressed twice it goes on to the program.
        s.step("Insert twice", "Insert", "Insert", then=("the focus on a cell", lambda since: r.focused() != was))
        # Orca keeps both (its log: "CONSUME: True (Orca modifier)"); End reaches the empty line.
        s.step("End: the empty line", "End", then=("the focus on a cell", lambda since: r.focused() != was))
        s.step("Right: its date", "Right", then=("the date cell", lambda since: r.focused().name.startswith("Date")))
        for _ in range(2):
            s.step("Return", "Return", then=("a row more", lambda since: len(base.children(log_table)) > before))
            print("  (the log's items: %d, were %d)" % (len(base.children(log_table)), before))

        # 5. The times of 4 m in the height finder.
        print("\n# 5. The height finder")
        s.step("the View menu (Alt+V)", "alt+v", then=("a View menu item", lambda since: any(
            h[0] == "menu item" for h in r.heard[since:])))
        s.step("H: the height finder", "h", then=("the height box", lambda since: base.role(r.focused()) == "text"))
        box = r.focused()
        s.step("4 typed", typed="4", need=("the height box", lambda f: f == box), then=(
            "the box reading 4", lambda since: box.queryText().getText(0, -1) == "4"))
        s.step("Return: Find", "Return", need=("the height box", lambda f: f == box), then=(
            "the times announced", lambda since: "times found" in orca.text()[0]))

        # 6. Nearest Ports > Deal Pier from the ports tree's menu.
        print("\n# 6. Nearest Ports > Deal Pier")
        s.until("F6 to the ports tree", "F6", lambda f: kt.in_tree(f, tree))
        s.step("the port's menu (Shift+F10)", "shift+F10", need=("Dover", named("Dover, England")), then=(
            "a menu item", lambda since: any(h[0] == "menu item" for h in r.heard[since:])))

        def heard_last():
            return r.heard[-1][1] if r.heard else ""
        for _ in range(12):
            if heard_last() == "Nearest Ports":
                break
            n = len(r.heard)
            s.step("the menu: Down", "Down", then=("the next item", lambda since: len(r.heard) > n))
        s.step("Right: the nearest ports", "Right", need=None, then=(
            "an item of the submenu", lambda since: len(r.heard) > since and heard_last() != "Nearest Ports"))
        for _ in range(12):
            if heard_last().startswith("Deal Pier"):
                break
            n = len(r.heard)
            s.step("the submenu: Down", "Down", then=("the next item", lambda since: len(r.heard) > n))
        s.step("Return: Deal Pier", "Return", then=("the page of Deal Pier", lambda since: base.find(
            main, lambda c: "Deal Pier" in c.name and base.role(c) in ("chart", "panel", "table"))))

        # 7. The chart's region.
        print("\n# 7. The chart's region")
        s.step("the View menu (Alt+V)", "alt+v", then=("a View menu item", lambda since: any(
            h[0] == "menu item" for h in r.heard[since:])))
        s.step("M: the chart", "m", then=("the Map Chooser shown", lambda since: (lambda c: c is not None and base.visible(
            c))(base.find(main, lambda c: base.role(c) == "combo box" and c.name == "Map Chooser"))))
        chooser = base.find(main, lambda c: base.role(c) == "combo box" and c.name == "Map Chooser")
        s.until("F6 to the Map Chooser", "F6", named("Map Chooser"))
        at = ("the Map Chooser", named("Map Chooser"))

        def region():
            return chooser.queryText().getText(0, -1)
        was = region()
        s.step("the Map Chooser: Down", "Down", need=at, then=("the region changed", lambda since: region() != was))
        s.step("the Map Chooser opened (Alt+Down)", "alt+Down", need=at, then=(
            "the list open", lambda since: chooser.getState().contains(pyatspi.STATE_EXPANDED)))
        was = region()
        s.step("the open list: Up", "Up", then=("the region changed", lambda since: region() != was))
        s.step("Return picks it", "Return", then=(
            "the list closed", lambda since: not chooser.getState().contains(pyatspi.STATE_EXPANDED)))
        s.step("Esc back to the chart", "Escape", need=at, then=(
            "the focus off the bars", lambda since: r.focused().name != "Map Chooser"))
        rest = orca.take()
        if rest:
            s.show("(after the last step)", rest)
        return 0
    finally:
        orca.stop()
        if len(sys.argv) <= 2:
            print("\n(the whole debug log was %s)" % log)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    # pyatspi comes with the system's Python, which another python3 first on the PATH lacks.
    import importlib.util
    if importlib.util.find_spec("pyatspi") is None and os.access("/usr/bin/python3", os.X_OK) and \
            sys.executable != "/usr/bin/python3":
        os.execv("/usr/bin/python3", ["/usr/bin/python3", os.path.abspath(__file__)] + sys.argv[1:])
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
