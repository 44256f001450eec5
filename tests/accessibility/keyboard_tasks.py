#!/usr/bin/python3
"""Whole tasks by keyboard alone, checked as a screen reader hears them.

The real program runs on a headless X server under openbox, in a D-Bus session of its own with
the accessibility bus. Only key presses (xdotool, through the X server) drive it; after each step
the test asks over AT-SPI what a reader would be told: the focused object, its role, name and
value, and the focus events sent. The tasks: the start-up notice and tip answered; the ports
tree reached; "Dover, England" found by typing and opened; the day's high and low waters read
as text; a menu opened and closed, the focus back where it was; the date changed to 28 March
2027 with the date lists, each change heard with its new text; each view switched to by the View
menu taking the focus, Next and Previous Day heard on the graph and, from the tide times, as a
notification; the chart's toolbar reached by F6 and by Tab; the monthly table opened and a
day's row read; a tidal-log entry added; the draught changed in the options, the focus back
after OK.

Usage: keyboard_tasks.py <program>. Exit 77 (skipped) where a tool is not installed.
"""

import os
import re
import subprocess
import sys
import time

# The shared script is imported from the source tree, which a test run leaves as it was.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_client as base  # noqa: E402

TIMEOUT = float(os.environ.get("NEAPWISE_ATSPI_TIMEOUT", "60"))


class Reader:
    """What a screen reader hears: focus events, and the focused object on demand."""

    def __init__(self, app):
        import pyatspi
        self.pyatspi = pyatspi
        self.app = app
        self.heard = []
        # Every event a reader acts on besides focus: (type, role, name, detail1, any_data as text).
        self.events = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused", "focus:")
        pyatspi.Registry.registerEventListener(self.on_change, *self.CHANGES)

    CHANGES = ("object:state-changed:selected", "object:state-changed:checked",
               "object:state-changed:pressed", "object:state-changed:expanded",
               "object:selection-changed", "object:active-descendant-changed",
               "object:text-changed", "object:text-caret-moved", "object:property-change:accessible-name",
               "object:property-change:accessible-value", "object:property-change:accessible-description",
               "object:value-changed", "object:announcement", "window:activate")

    def on_event(self, event):
        try:
            if event.type.startswith("object:state-changed:focused") and not event.detail1:
                return
            src = event.source
            self.heard.append((base.role(src), src.name))
            # What a reader says with the focus: the text the object shows, when it has one.
            text = ""
            try:
                text = src.queryText().getText(0, -1)
            except Exception:
                pass
            self.events.append(("focus", base.role(src), src.name, 1, text))
        except Exception:
            pass

    def on_change(self, event):
        try:
            src = event.source
            data = event.any_data
            if hasattr(data, "name"):
                data = "%s %s" % (base.role(data), data.name)
            self.events.append((event.type, base.role(src), src.name, event.detail1,
                                "" if data is None else str(data)))
        except Exception:
            pass

    def announced(self, what, pred, since=0, timeout=TIMEOUT):
        """Waits until an event since index `since` of self.events matches
        pred(type, role, name, detail1, data); the step passes only when the event arrives."""
        try:
            return self.wait("a reader told of " + what,
                             lambda: next((e for e in self.events[since:] if pred(*e)), None), timeout)
        except AssertionError:
            raise AssertionError("no event told of %s; since then: %r" % (what, self.events[since:][-12:]))

    def pump(self):
        from gi.repository import GLib
        ctx = GLib.MainContext.default()
        while ctx.iteration(False):
            pass

    def wait(self, what, fn, timeout=TIMEOUT):
        def asked():
            self.pump()
            return fn()
        return base.wait_for(what, asked, timeout)

    def focused(self):
        """The object with the FOCUSED state in the program's active window."""
        st = self.pyatspi.STATE_FOCUSED
        for w in base.children(self.app):
            if not w.getState().contains(self.pyatspi.STATE_ACTIVE):
                continue
            found = self.find_state(w, st, 0)
            if found is not None:
                return found
        return None

    def find_state(self, acc, st, depth):
        if depth > 14:
            return None
        for c in base.children(acc):
            s = c.getState()
            if s.contains(st):
                deeper = self.find_state(c, st, depth + 1)
                return deeper if deeper is not None else c
            if s.contains(self.pyatspi.STATE_SHOWING) or base.role(c) in ("list", "tree", "tree table"):
                hit = self.find_state(c, st, depth + 1)
                if hit is not None:
                    return hit
        return None

    def focus_is(self, what, pred, timeout=TIMEOUT):
        """Waits until the focused object is what pred accepts; returns it."""
        def ok():
            f = self.focused()
            return f if f is not None and pred(f) else None
        try:
            return self.wait(what, ok, timeout)
        except AssertionError:
            f = self.focused()
            raise AssertionError("the focus is not on %s but on %s" % (what, describe(f)))

    def all_focused(self, top):
        """Every showing object with the FOCUSED state under top; rows of lists and trees only
        where their container holds it."""
        st = self.pyatspi.STATE_FOCUSED
        found = []

        def walk(acc, depth):
            if depth > 14:
                return
            for c in base.children(acc):
                s = c.getState()
                if s.contains(st):
                    found.append(c)
                if base.role(c) in ("tree", "table", "tree table", "list") and not s.contains(st):
                    continue
                if s.contains(self.pyatspi.STATE_SHOWING):
                    walk(c, depth + 1)
        walk(top, 0)
        return found

    def only_focused(self, top, acc):
        """acc holds the focus, and no other object under top says it does."""
        def alone():
            f = self.all_focused(top)
            return f if f == [acc] else None
        try:
            self.wait("only %s focused" % describe(acc), alone, timeout=10)
        except AssertionError:
            raise AssertionError("focused: %s" % [describe(x) for x in self.all_focused(top)])

    def told(self, what, pred, since=0):
        """Waits until a focus event since index `since` matches pred(role, name)."""
        return self.wait("a reader told of " + what,
                         lambda: next((h for h in self.heard[since:] if pred(*h)), None))


def describe(acc):
    if acc is None:
        return "nothing"
    try:
        text = ""
        try:
            text = " text=%r" % acc.queryText().getText(0, -1)
        except Exception:
            pass
        return "%s %r%s" % (base.role(acc), acc.name, text)
    except Exception as e:
        return "a gone object (%s)" % e


def in_tree(f, tree):
    """f is the tree, or an item of it."""
    p = f
    for _ in range(3):
        if p is None:
            return False
        if base.role(p) == "tree" and p.name == tree.name:
            return True
        p = p.parent
    return False


def keys(*names):
    for n in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", n], check=True)
        time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "60", text], check=True)


def f6_to(r, what, pred, tries):
    """Presses F6 until the focus is on what pred accepts, and gives that focus."""
    for _ in range(tries):
        keys("F6")
        try:
            return r.focus_is(what, pred, timeout=5)
        except AssertionError as e:
            print("   ", e)
    raise AssertionError("F6 never reached %s (focus on %s)" % (what, describe(r.focused())))


def say(step, acc):
    print("%-44s -> %s" % (step, describe(acc)))


def past_the_tip(r, app):
    """After the notice: a tip of the day answered with Esc; the frame once it is active."""
    import pyatspi
    for _ in range(3):
        def settled():
            dialogs = [w for w in base.children(app) if base.role(w) == "dialog" and base.visible(w)]
            if dialogs:
                return dialogs[0]
            return next((w for w in base.children(app) if base.role(w) == "frame" and
                         w.getState().contains(pyatspi.STATE_ACTIVE)), None)
        top = r.wait("the frame or a tip", settled)
        if base.role(top) == "frame":
            return top
        f = r.focus_is("a control of the tip", lambda f: base.role(f) in ("push button", "check box"))
        say("tip %r" % top.name, f)
        keys("Escape")
        r.wait("the tip to close", lambda: not top.getState().contains(pyatspi.STATE_SHOWING) or
               not base.visible(top))
    raise AssertionError("the frame never became active")


def tasks(app_pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    app = base.wait_for("the program on the accessibility bus",
                        lambda: next((a for a in base.children(desktop) if a.get_process_id() == app_pid), None))
    r = Reader(app)
    # A reader also speaks a notification when it is shown.
    pyatspi.Registry.registerEventListener(r.on_change, "object:state-changed:showing")

    # 1. The start-up notice: its OK button has the focus; Return answers it. A tip may follow.
    ok = r.focus_is("the notice's OK button", lambda f: base.role(f) == "push button" and f.name == "OK")
    say("notice", ok)
    # A reader says the notice as it opens: the dialog's description holds it.
    notice = ok.parent
    while notice is not None and base.role(notice) != "dialog":
        notice = notice.parent
    base.check(notice is not None and notice.description.startswith("NOT FOR NAVIGATION.") and
               "GSHHG" in notice.description, "the notice describes itself as %r" %
               (notice.description[:80] if notice is not None else None))
    print("    its description: %s..." % notice.description[:60])
    keys("Return")
    main = past_the_tip(r, app)
    say("frame", main)

    # 2. F6 reaches the ports tree; a reader is told of an item in it.
    tree = r.wait("the ports tree", lambda: base.find(main, lambda c: base.role(c) == "tree" and c.name == "Ports"))
    since = len(r.heard)
    f = f6_to(r, "the ports tree", lambda f: in_tree(f, tree), 8)
    say("F6 to the ports tree", f)
    r.told("the ports tree", lambda role, name: name in [c.name for c in base.children(tree)] or name == "Ports",
           since)

    # 3. Typed, the tree finds England; Right opens it; typed again, Dover; Return opens the port.
    time.sleep(2)
    type_text("England")
    england = r.focus_is("England", lambda f: f.name == "England")
    say("typed 'England'", england)
    keys("Right")
    r.wait("England open", lambda: england.getState().contains(pyatspi.STATE_EXPANDED))
    say("Right opens it", england)
    base.check(england.description == "level 1", "England says %r of its level" % england.description)
    time.sleep(2)  # a new search, not more of the last one
    type_text("Dover, England")
    dover = r.focus_is("Dover, England", lambda f: f.name == "Dover, England")
    say("typed 'Dover, England'", dover)
    base.check(dover.description == "level 2", "Dover says %r of its level" % dover.description)
    keys("Return")
    graph = r.wait("the graph of Dover", lambda: base.find(
        main, lambda c: base.role(c) == "chart" and c.name.startswith("Dover, England - ")))
    say("Return opens it: the graph", graph)

    # 4. The day's waters as text: F6 to the tide times, read as a reader reads them.
    times = base.find(main, lambda c: base.role(c) == "list" and c.name == "Tide times")
    base.check(times is not None, "no tide times")
    f = f6_to(r, "the tide times", lambda f: f == times or f.parent == times, 8)
    rows = [c.name for c in base.children(times)]
    say("F6 to the tide times", f)
    print("    its rows:", rows)
    base.check(rows and all(re.fullmatch(r"(High|Low) water \d\d:\d\d -?\d+\.\d (m|ft)", x) for x in rows),
               "the tide times read %r" % rows)
    base.check(any(x.startswith("High") for x in rows) and any(x.startswith("Low") for x in rows),
               "no high and low waters in %r" % rows)
    for x in rows:
        base.check(x in graph.description, "the graph's description %r lacks %r" % (graph.description, x))
    print("    the graph's description:", graph.description)
    for c in base.children(times):
        e = c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        base.check(e.width > 50 and e.height > 10, "%r has no real extents (%r)" % (c.name, (e.width, e.height)))

    # 5. A menu by Alt+letter: the reader is told of its item; Esc twice, the focus is back.
    since = len(r.heard)
    keys("alt+t")
    item = r.told("an item of the Tides menu", lambda role, name: role == "menu item" and name != "Tides", since)
    print("%-44s -> %s %r" % ("Alt+T opens the Tides menu", item[0], item[1]))
    since = len(r.heard)
    keys("Escape", "Escape")
    back = r.focus_is("the tide times again", lambda f: f == times or f.parent == times)
    say("Esc twice: the focus back", back)
    r.told("the focus back on the tide times", lambda role, name: name == "Tide times" or name in rows, since)

    # 6. The time combo and depth of the aground panel read as shown (Tab from the tide times).
    combo = base.find(main, lambda c: base.role(c) == "combo box" and c.name == "Time:")
    spin = base.find(main, lambda c: base.role(c) == "spin button")
    edit = base.find(main, lambda c: base.role(c) == "text" and c.name.startswith("Depth of Water"))
    base.check(combo is not None and spin is not None and edit is not None, "the aground panel's fields are missing")
    shown = edit.queryText().getText(0, -1)
    value = spin.queryValue()
    base.check(abs(value.currentValue - float(shown.replace(",", "."))) < 0.005 and value.minimumIncrement == 0.01,
               "the depth spin reads %r (step %r) while %r is shown" % (value.currentValue, value.minimumIncrement,
                                                                        shown))
    print("%-44s -> %s, spin %.2f" % ("the depth", describe(edit), value.currentValue))

    # 7. The date lists by keys: F6 round to the Standard bar's day list, which alone holds the
    # focus; every pick is told with the text it shows: Up and Down on the day, the month's list
    # opened with F4 and the year's with Alt+Down, each row told as the arrows reach it, Return
    # picks it and the combo is told again with the new text; the graph's title says the date.
    lists = {n: base.find(main, lambda c, n=n: base.role(c) == "combo box" and c.name == n)
             for n in ("Day", "Month", "Year")}
    base.check(all(lists.values()), "the date lists are missing: %r" % lists)
    focused = pyatspi.STATE_FOCUSED
    reached = False
    left = None
    for _ in range(10):
        since = len(r.heard)
        left = r.focused()
        keys("F6")
        try:
            r.wait("the day list focused", lambda: lists["Day"].getState().contains(focused), timeout=5)
            reached = True
            break
        except AssertionError:
            continue
    base.check(reached, "F6 never reached the day list (focus on %s)" % describe(r.focused()))
    r.told("the day list", lambda role, name: role == "combo box" and name == "Day", since)
    r.only_focused(main, lists["Day"])
    say("F6 to the day list, alone focused", lists["Day"])

    def text_of(combo):
        return combo.queryText().getText(0, -1)

    def told_text(name, text, since):
        """A reader is told of the combo's new text: a text change of it carrying the text."""
        return r.announced("%s reading %r" % (name, text), lambda t, role, src, d1, data: (
            t.startswith("object:text-changed:insert") and role == "combo box" and src == name and data == text),
            since)

    def arrows(name, target, key="Down"):
        combo = lists[name]
        r.wait("the %s list focused" % name, lambda: combo.getState().contains(focused))
        for _ in range(40):
            was = text_of(combo)
            if was == target:
                break
            since = len(r.events)
            keys(key)
            r.wait("the %s list moved from %r" % (name, was), lambda: text_of(combo) != was)
            told_text(name, text_of(combo), since)
        base.check(text_of(combo) == target, "the %s list reads %r" % (name, text_of(combo)))
        say("%s set by the arrows, each told" % name, combo)

    def listed(name, target, opener):
        """Opens the combo's list with the keys given, moves to target, Return picks it."""
        combo = lists[name]
        since = len(r.events)
        keys(opener)
        # The open list's chosen row is told as the reader's place.
        row = r.announced("the %s list's row %r" % (name, text_of(combo)), lambda t, role, src, d1, data: (
            t == "focus" and role == "list item" and src == text_of(combo)), since)
        r.wait("the %s list open" % name, lambda: combo.getState().contains(pyatspi.STATE_EXPANDED))
        print("%-44s -> %s %r" % ("%s opens the %s list" % (opener, name), row[1], row[2]))
        for _ in range(40):
            was = text_of(combo)
            if was == target:
                break
            since = len(r.events)
            keys("Down")
            r.announced("the row after %r" % was, lambda t, role, src, d1, data: (
                t == "focus" and role == "list item" and src != was), since)
        base.check(text_of(combo) == target, "the %s list reads %r" % (name, text_of(combo)))
        since = len(r.events)
        keys("Return")
        r.wait("the %s list closed" % name, lambda: not combo.getState().contains(pyatspi.STATE_EXPANDED))
        # The keys stay on the combo, which a reader hears again with the new text.
        r.announced("%s focused again reading %r" % (name, target), lambda t, role, src, d1, data: (
            t == "focus" and role == "combo box" and src == name and data == target), since)
        r.only_focused(main, combo)
        say("Return picks %r, the %s list told again" % (target, name), combo)

    since = len(r.events)
    keys("Home")
    r.wait("the day list at 1", lambda: text_of(lists["Day"]) == "1")
    told_text("Day", "1", since)
    arrows("Day", "30")
    arrows("Day", "28", key="Up")
    keys("Tab")
    since = len(r.events)
    keys("Home")
    r.wait("the month list at January", lambda: text_of(lists["Month"]) == "January")
    told_text("Month", "January", since)
    listed("Month", "March", "F4")
    keys("Tab")
    listed("Year", "2027", "alt+Down")
    dated = r.wait("the graph of 28 March 2027", lambda: base.find(
        main, lambda c: base.role(c) == "chart" and c.name.startswith("Dover, England - ") and
        c.name.endswith(" 28 Mar 2027")))
    say("the graph's title", dated)
    since = len(r.heard)
    keys("Escape")
    # The keys go back to the control they left for the bar, and a reader is told.
    back = r.focus_is("%s again" % describe(left), lambda f: f == left)
    r.told("the focus back", lambda role, name: name == left.name, since)
    base.check(not lists["Year"].getState().contains(focused), "the year list still says it is focused")
    r.only_focused(main, back)
    say("Esc: the focus back", back)

    # 7b. A switch of view by the View menu puts the focus on the new view's first control, named
    # and shown; on the chart page F6 and Tab reach the chart's own toolbar.
    def switch(letter, what, pred, named=True):
        since = len(r.events)
        keys("alt+v")
        time.sleep(0.5)
        keys(letter)
        f = r.focus_is(what, lambda f: pred(f) and (f.name != "" or not named) and
                       f.getState().contains(pyatspi.STATE_SHOWING) and base.role(f) != "filler")
        r.announced("the focus on %s" % what, lambda t, role, src, d1, data: (
            t == "focus" and src == f.name and role == base.role(f)), since)
        r.only_focused(main, f)
        say("View, %s: the focus" % letter.upper(), f)
        return f

    chart = switch("g", "the graph", lambda f: base.role(f) == "chart")
    # Ctrl+F: the graph's description says the waters in feet at once, and a reader is told.
    for key, unit in (("ctrl+f", " ft"), ("ctrl+m", " m")):
        since = len(r.events)
        keys(key)
        # Qt gives the object with the change; its description is the new one.
        r.announced("the graph's description in%s" % unit, lambda t, role, src, d1, data: (
            t == "object:property-change:accessible-description" and role == "chart" and src == chart.name and
            re.search(r"water \d\d:\d\d -?\d+\.\d%s\b" % unit, chart.description)), since)
        base.check(re.search(r"water \d\d:\d\d -?\d+\.\d%s\b" % unit, chart.description),
                   "after %s the graph's description reads %r" % (key, chart.description))
        say("%s: the graph's description in%s" % (key, unit), chart)
    # F9: the full-screen graph is a window named as the graph, described with the day's waters.
    keys("F9")
    full = r.wait("the full-screen graph", lambda: next((w for w in base.children(app) if base.role(w) == "frame" and
                                                          w.name == chart.name), None))
    base.check(full.description.startswith(chart.name) and "High water" in full.description and
               "Low water" in full.description, "the full-screen graph describes itself as %r" % full.description)
    print("%-44s -> %s %r: %s" % ("F9", base.role(full), full.name, full.description[len(full.name):][:60]))
    keys("Escape")
    r.wait("the full-screen graph closed", lambda: full not in base.children(app) or not base.visible(full))
    r.focus_is("the graph again", lambda f: base.role(f) == "chart")
    # Next and Previous Day are told as the graph's new title.
    graph_from = len(r.events)
    for letter, day in (("n", " 29 Mar 2027"), ("p", " 28 Mar 2027")):
        since = len(r.events)
        keys("alt+t")
        time.sleep(0.5)
        keys(letter)
        r.announced("the graph's title with%s" % day, lambda t, role, src, d1, data: (
            role == "chart" and day in data and t == "object:property-change:accessible-name"), since)
        say("Tides, %s: the graph says the date" % letter.upper(), chart)
    graph_steps = len(r.events)
    # Away from the graph, the new date is a notification, spoken wherever the focus is.
    f6_to(r, "the tide times", lambda f: f == times or f.parent == times, 8)
    for letter, day in (("n", " 29 Mar 2027"), ("p", " 28 Mar 2027")):
        since = len(r.events)
        keys("alt+t")
        time.sleep(0.5)
        keys(letter)
        e = r.announced("the new date%s as a notification" % day, lambda t, role, src, d1, data: (
            t.startswith("object:state-changed:showing") and role == "notification" and d1 and
            src.startswith("Dover, England - ") and src.endswith(day)), since)
        print("%-44s -> %s %r" % ("Tides, %s from the tide times" % letter.upper(), e[1], e[2]))
    # With the focus on the graph its name said the date; no notification said it again.
    again = [e for e in r.events[graph_from:graph_steps]
             if e[1] == "notification" and e[2].startswith("Dover, England - ")]
    base.check(not again, "with the focus on the graph the date was told twice: %r" % again)
    # The finder's height box is named by the page that draws its label.
    switch("h", "the height finder's height", lambda f: base.role(f) == "text", named=False)
    switch("m", "the chart page", lambda f: True)
    regions = base.find(main, lambda c: base.role(c) == "combo box" and c.name == "Map Chooser")
    base.check(regions is not None and base.visible(regions), "no Map Chooser shown")
    left = r.focused()
    f = f6_to(r, "the Map Chooser", lambda f: f.name == "Map Chooser", 10)
    r.only_focused(main, f)
    say("F6 to the Map bar", f)
    since = len(r.events)
    keys("Tab")
    f = r.focus_is("the stream time", lambda f: f.name == "Tide Streams Time")
    keys("Tab")
    f = r.focus_is("the Map bar's next control", lambda f: f.name == "Zoom In")
    r.only_focused(main, f)
    say("Tab on along the Map bar", f)
    keys("Escape")
    back = r.focus_is("the focus back from the Map bar", lambda f: f.name and f != regions and
                      base.role(f) not in ("combo box", "push button"))
    say("Esc: the focus back", back)
    # Tab from the Standard bar's last control goes on to the Map bar.
    r.wait("the day list shown", lambda: base.visible(lists["Day"]))
    f6_to(r, "the day list", lambda f: f.name == "Day", 10)
    heard = []
    for _ in range(30):
        keys("Tab")
        f = r.focus_is("a control of a bar", lambda f: base.role(f) in ("combo box", "push button", "toggle button"))
        heard.append(f.name)
        if f.name == "Map Chooser":
            break
    base.check(heard[-1] == "Map Chooser", "Tab never left the Standard bar: %r" % heard)
    print("    Tab along the Standard bar:", heard)
    keys("Escape")
    r.focus_is("the focus back from the bars", lambda f: base.role(f) not in ("combo box", "push button"))
    switch("g", "the graph", lambda f: base.role(f) == "chart")

    # 8. The monthly table from the View menu: Down to its item, Return; a day's row is read.
    since = len(r.heard)
    keys("alt+v")
    r.told("an item of the View menu", lambda role, name: role == "menu item", since)
    chosen = False
    for _ in range(14):
        if r.heard and r.heard[-1][1] == "Display Monthly Tide Tables":
            chosen = True
            break
        keys("Down")
        time.sleep(0.3)
        r.pump()
    base.check(chosen, "Down never reached the table's item (heard %r)" % r.heard[since:])
    keys("Return")
    table = r.wait("the monthly table", lambda: base.find(
        main, lambda c: base.role(c) == "table" and c.name.startswith("Tide table Dover, England")))
    say("View > Display Monthly Tide Tables", table)
    # The switch puts the focus on the table; its invitation to calculate answers Space.
    f = r.focus_is("the monthly table", lambda f: f == table or f.parent == table)
    r.only_focused(main, f)
    if not base.children(table):
        keys("space")
    day = r.wait("the 28th's row", lambda: next((c for c in base.children(table) if c.name.startswith("28 ")),
                                                None))
    say("the 28th's row", day)
    base.check(day.name.startswith("28 Sun: ") and re.search(r"\d\d:\d\d", day.name), "the 28th reads %r" % day.name)

    # 9. A tidal-log entry: Alt+V, L shows the log; F6 to it, Insert, Return adds a row.
    keys("alt+v")
    time.sleep(0.5)
    keys("l")
    log = r.wait("the tide log", lambda: base.find(
        main, lambda c: base.role(c) == "table" and c.name == "Tide Log" and base.visible(c)))
    before = len(base.children(log))
    f = r.focus_is("the tide log", lambda f: f.name != "" and (f == log or f.parent == log or
                                                              base.find(log, lambda c: c == f) is not None))
    say("View, L: the focus on the log (%d rows)" % before, f)
    keys("Insert")
    time.sleep(1)
    keys("Return")
    r.wait("a row more in the log", lambda: len(base.children(log)) > before)
    say("Insert, Return: a row more", log.getChildAtIndex(len(base.children(log)) - 1))

    # 10. Options by Ctrl+O: Tab to the draught, typed, Return; the focus comes back to the log.
    left = r.focused()
    keys("ctrl+o")
    draught = None
    for _ in range(20):
        f = r.wait("a control of the options", lambda: (lambda g: g if g is not None and g != left else None)(
            r.focused()))
        if base.role(f) == "text" and f.name.startswith("Draught"):
            draught = f
            break
        keys("Tab")
        time.sleep(0.2)
    base.check(draught is not None, "Tab never reached the draught")
    say("Ctrl+O, Tab to the draught", draught)
    keys("ctrl+a")
    type_text("1.5")
    r.wait("the draught typed", lambda: draught.queryText().getText(0, -1) == "1.5")
    say("typed", draught)
    since = len(r.heard)
    keys("Return")
    back = r.focus_is("%s after the options" % describe(left), lambda f: f == left)
    say("Return: OK, the focus back", back)
    return 0


def main():
    return base.main_with_keys(__file__, __doc__, "neapwise-keys-", tasks)


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(1))
    sys.exit(main())
