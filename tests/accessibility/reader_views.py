#!/usr/bin/python3
"""The tide views by keyboard alone, checked as a screen reader hears them over AT-SPI.

The real program runs as in keyboard_tasks.py (a headless X server, openbox, a D-Bus session of
its own with the accessibility bus). Dover is opened; then each step counts only when the event a
reader acts on arrives with the new text: the tide times walked with Down, Up, Home and End; the
running-aground verdict spoken as a new depth changes it, and the time list that Esc puts back;
the monthly table calculated and walked to the 28th, whose row gives its tides; the height
finder's results spoken after Find; a tidal-log entry added through the calendar, and its cells
walked.

Usage: reader_views.py <program>. Exit 77 (skipped) where a tool is not installed.
"""

import os
import re
import sys
import time

# The shared scripts are imported from the source tree, which a test run leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_client as base  # noqa: E402
from keyboard_tasks import Reader, past_the_tip, describe, f6_to, keys, say, type_text  # noqa: E402

DATE = re.compile(r"(Mon|Tues|Wednes|Thurs|Fri|Satur|Sun)day \d\d [A-Z][a-z]+ \d{4}")


def focus_on(name_pred, role=None):
    """An event predicate: the focus came to an object of that role whose name pred accepts."""
    return lambda kind, r, name, d1, data: kind == "focus" and (role is None or r == role) and name_pred(name)


def heard_after(r, what, key_names, pred):
    """Presses the keys and waits for the event pred accepts; returns it."""
    since = len(r.events)
    keys(*key_names)
    return r.announced(what, pred, since)


def tab_to(r, what, pred, tries=6):
    """Presses Tab until the focus is on what pred accepts, and gives that focus."""
    for _ in range(tries):
        keys("Tab")
        try:
            return r.focus_is(what, pred, timeout=5)
        except AssertionError as e:
            print("   ", e)
    raise AssertionError("Tab never reached %s (focus on %s)" % (what, describe(r.focused())))


def open_dover(r, app):
    """The start-up notice and tip answered, Dover found in the ports tree and opened."""
    import pyatspi
    ok = r.focus_is("the notice's OK button", lambda f: base.role(f) == "push button" and f.name == "OK")
    say("notice", ok)
    keys("Return")
    main = past_the_tip(r, app)
    tree = r.wait("the ports tree", lambda: base.find(main, lambda c: base.role(c) == "tree" and c.name == "Ports"))
    f6_to(r, "the ports tree", lambda f: f == tree or f.parent == tree, 8)
    time.sleep(2)
    type_text("England")
    england = r.focus_is("England", lambda f: f.name == "England")
    keys("Right")
    r.wait("England open", lambda: england.getState().contains(pyatspi.STATE_EXPANDED))
    time.sleep(2)  # a new search, not more of the last one
    type_text("Dover, England")
    r.focus_is("Dover, England", lambda f: f.name == "Dover, England")
    keys("Return")
    graph = r.wait("the graph of Dover", lambda: base.find(
        main, lambda c: base.role(c) == "chart" and c.name.startswith("Dover, England - ")))
    say("Dover opened", graph)
    return main


def tide_times(r, main):
    """F6 to the tide times; each of Down, Up, Home and End is heard as the entry it reaches."""
    times = base.find(main, lambda c: base.role(c) == "list" and c.name == "Tide times")
    base.check(times is not None, "no tide times")
    rows = [c.name for c in base.children(times)]
    base.check(len(rows) >= 3, "the tide times hold %r" % rows)
    f = f6_to(r, "the tide times", lambda f: f == times or (base.role(f) == "list item" and f.name in rows), 8)
    say("F6 to the tide times", f)
    base.check(f.name == rows[0], "the tide times start on %r, not on their first entry" % f.name)
    for key, want in (("Down", 1), ("Down", 2), ("Up", 1), ("End", len(rows) - 1), ("Home", 0)):
        e = heard_after(r, "%s: %r" % (key, rows[want]), [key], focus_on(lambda n, w=rows[want]: n == w, "list item"))
        print("%-44s -> %s %r" % ("tide times, " + key, e[1], e[2]))
        item = times.getChildAtIndex(want)
        base.check(item.getState().contains(r.pyatspi.STATE_FOCUSED), "%r is heard but not focused" % rows[want])
    return times


def aground(r, main):
    """Tab to the time list: opened, walked and put back by Esc; Tab to the depth: a new depth
    changes the verdict, which is spoken."""
    import pyatspi
    pane = base.find(main, lambda c: base.role(c) == "panel" and c.name == "Running aground")
    combo = base.find(main, lambda c: base.role(c) == "combo box" and c.name == "Time:")
    base.check(pane is not None and combo is not None, "no running-aground panel")
    labels = [c.name for c in base.children(pane) if base.role(c) == "label"]
    print("    its labels:", labels)
    for head in ("Height Above Chart Datum: ", "Drop to Low Water: ", "Draught of Boat: "):
        base.check(any(re.fullmatch(re.escape(head) + r"(-?\d+\.\d\d(m|ft)|Unknown)", n) for n in labels),
                   "no label reads %r with its value in %r" % (head, labels))
    tab_to(r, "the time list", lambda f: f.name == "Time:" and base.role(f) in ("text", "combo box"))
    before = combo.queryText().getText(0, -1)
    keys("alt+Down")
    shown = r.wait("the open time list", lambda: base.find(
        combo, lambda c: base.role(c) == "list" and c.getState().contains(pyatspi.STATE_SHOWING), 3))
    base.check(shown.name == "Time:", "the open time list is named %r" % shown.name)
    keys("Down", "Down")
    moved = r.wait("the list's time shown", lambda: (lambda t: t if t != before else None)(
        combo.queryText().getText(0, -1)))
    keys("Escape")
    r.wait("the time put back", lambda: combo.queryText().getText(0, -1) == before)
    print("%-44s -> %r, %r, then Esc: %r" % ("the aground time list", shown.name, moved, before))
    edit = tab_to(r, "the depth", lambda f: base.role(f) == "text" and f.name.startswith("Depth of Water"))
    # Each depth gives the other verdict: aground in half a metre, afloat in thirty.
    depths = ("30", "0.5") if pane.description.startswith("You will run aground") else ("0.5", "30")
    for depth in depths:
        before = pane.description
        since = len(r.events)
        keys("ctrl+a")
        type_text(depth)
        e = r.announced("the verdict at a depth of %s" % depth, lambda kind, role, name, d1, data:
                        kind.startswith("object:state-changed:showing") and role == "notification" and
                        name != before and name == pane.description, since)
        print("%-44s -> %s %r" % ("depth %s, the verdict" % depth, e[1], e[2]))
    say("the depth", edit)


def monthly_table(r, main):
    """Alt+V, T: the table; F6 to it, Space calculates, the keys walk the rows to the 28th."""
    keys("alt+v")
    time.sleep(0.5)
    keys("t")
    table = r.wait("the monthly table", lambda: base.find(
        main, lambda c: base.role(c) == "table" and c.name.startswith("Tide table Dover, England") and
        base.visible(c)))
    f6_to(r, "the monthly table", lambda f: f == table or f.parent == table, 10)
    row = focus_on(lambda n: re.match(r"\d+ [A-Z][a-z]{2}: ", n) is not None, "table row")
    if base.children(table):
        e = heard_after(r, "a day's row", ["Right"], row)
    else:
        e = heard_after(r, "the calculated month's day", ["space"], row)
    say("the table calculated", table)
    day = int(e[2].split()[0])
    print("%-44s -> %s %r" % ("the day the keys are on", e[1], e[2]))

    def press(key):
        ev = heard_after(r, "%s in the table" % key, [key], row)
        print("%-44s -> %r" % ("table, " + key, ev[2]))
        return int(ev[2].split()[0]), ev[2]

    cols, name = None, e[2]
    for _ in range(40):
        if day == 28:
            break
        if day < 28 and (cols is None or day + cols <= 28):
            nxt, name = press("Down")
            if cols is None and nxt > day:
                cols = nxt - day
            if nxt == day:
                cols = 99  # the last row: along it
        elif day > 28 and (cols is None or day - cols >= 28):
            nxt, name = press("Up")
            if cols is None and nxt < day:
                cols = day - nxt
        else:
            nxt, name = press("Right" if day < 28 else "Left")
        day = nxt
    base.check(day == 28, "the keys never reached the 28th (on %d)" % day)
    base.check(re.search(r"\d\d:\d\d -?\d+\.\d+ ?(m|ft)", name), "the 28th's row reads %r" % name)
    print("%-44s -> %r" % ("the 28th's row", name))


def height_finder(r, main):
    """Alt+V, H: the finder; F6 to its box, 4 typed, Enter finds: the results are spoken, and
    stay as a text to read."""
    keys("alt+v")
    time.sleep(0.5)
    keys("h")
    box = r.wait("the height box", lambda: base.find(
        main, lambda c: base.role(c) == "text" and c.name.startswith("Find times when tide height") and
        base.visible(c)))
    f6_to(r, "the height box", lambda f: f == box, 10)
    say("F6 to the height box", box)
    keys("ctrl+a")
    type_text("4")
    since = len(r.events)
    keys("Return")
    e = r.announced("the results of Find", lambda kind, role, name, d1, data:
                    kind.startswith("object:state-changed:showing") and role == "notification" and
                    "times found" in name, since)
    print("%-44s -> %s %r..." % ("4, Enter: Find", e[1], e[2][:110]))
    base.check(re.search(r"4\.00 ?m above Chart Datum", e[2]) and DATE.search(e[2]) and
               re.search(r"\d\d:\d\d (rising|falling)", e[2]), "the results read %r" % e[2])
    results = base.find(main, lambda c: base.role(c) == "text" and c.name == "Results")
    base.check(results is not None, "no results to read")
    text = results.queryText().getText(0, -1)
    base.check(text in e[2], "the results read %r, not what was spoken" % text[:80])


def tidal_log(r, main):
    """Alt+V, L: the log; F6 to it, Insert opens the calendar on the new line's date, Right and
    Enter add a row on the next day (Page Down and Up turn the calendar's month, heard by its
    name); the arrows walk the row's cells, each heard with its column."""
    keys("alt+v")
    time.sleep(0.5)
    keys("l")
    log = r.wait("the tide log", lambda: base.find(
        main, lambda c: base.role(c) == "table" and c.name == "Tide Log" and base.visible(c)))
    rows = lambda: [c for c in base.children(log) if base.role(c) == "table row"]  # noqa: E731
    before = len(rows())
    f6_to(r, "the tide log", lambda f: f == log or f.parent == log, 10)
    e = heard_after(r, "the calendar's day", ["Insert"], focus_on(lambda n: DATE.fullmatch(n) is not None))
    print("%-44s -> %s %r" % ("Insert: the calendar", e[1], e[2]))
    calendar = r.wait("the calendar", lambda: next((w for w in base.children(r.app) if w.name.startswith(
        "Calendar, ") and base.visible(w)), None))
    base.check(calendar.name.split(", ")[1] in e[2], "the calendar %r is not of %r" % (calendar.name, e[2]))
    first = e[2]
    e = heard_after(r, "the next day", ["Right"], focus_on(lambda n: DATE.fullmatch(n) is not None and n != first))
    print("%-44s -> %s %r" % ("Right", e[1], e[2]))
    shown = calendar.name
    e = heard_after(r, "the calendar's next month", ["Page_Down"], lambda kind, role, name, d1, data: kind.startswith(
        "object:property-change:accessible-name") and name.startswith("Calendar, ") and name != shown)
    print("%-44s -> %s %r" % ("Page Down", e[1], e[2]))
    heard_after(r, "the calendar's month again", ["Page_Up"], lambda kind, role, name, d1, data: kind.startswith(
        "object:property-change:accessible-name") and name == shown)
    e = heard_after(r, "the new row's date", ["Return"], focus_on(lambda n: n.startswith("Date: "), "table cell"))
    print("%-44s -> %s %r" % ("Enter: a row more", e[1], e[2]))
    r.wait("a row more in the log", lambda: len(rows()) > before)
    e = heard_after(r, "the port cell", ["Left"], focus_on(lambda n: n == "Port Name: Dover, England", "table cell"))
    print("%-44s -> %s %r" % ("Left", e[1], e[2]))
    for key, head in (("Right", "Date: "), ("Right", "Time Zone: "), ("Right", "HW/LW (1): ")):
        e = heard_after(r, "the %s cell" % head, [key], focus_on(lambda n, h=head: n.startswith(h), "table cell"))
        print("%-44s -> %s %r" % (key, e[1], e[2]))
    import pyatspi
    for c in rows() + [c for c in base.children(log) if base.role(c) == "table cell" and
                       c.getState().contains(pyatspi.STATE_FOCUSED)]:
        x = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        base.check(x.width > 50 and x.height > 10, "%r has no real extents (%r)" % (c.name, (x.width, x.height)))
    heard_after(r, "the time cell", ["Right"] * 4, focus_on(lambda n: n.startswith("Time: "), "table cell"))
    keys("Return")
    editor = r.focus_is("the time editor", lambda f: base.role(f) in ("text", "combo box") and f.name == "Time of day")
    say("Enter: the time editor", editor)
    keys("Escape")
    r.focus_is("the time cell again", lambda f: f.name.startswith("Time: "))


def views(app_pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    app = base.wait_for("the program on the accessibility bus",
                        lambda: next((a for a in base.children(desktop) if a.get_process_id() == app_pid), None))
    r = Reader(app)
    # A reader also speaks a notification when it is shown.
    pyatspi.Registry.registerEventListener(r.on_change, "object:state-changed:showing")
    main = open_dover(r, app)
    tide_times(r, main)
    aground(r, main)
    monthly_table(r, main)
    height_finder(r, main)
    tidal_log(r, main)
    return 0


def main():
    return base.main_with_keys(__file__, __doc__, "neapwise-views-", views)


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(1))
    sys.exit(main())
