#!/usr/bin/python3
"""Context menus, the ports tree and the toolbar's toggles as a screen reader hears them.

The real program runs as in keyboard_tasks.py (headless X server, openbox, a D-Bus session of
its own with the accessibility bus), driven by key presses alone. Each step passes only when the
event a reader acts on arrives: England's node heard opening and closing; the port menu of
"Dover, England" opened with Shift+F10, heard as a menu on its first item; Nearest Ports reached
with the arrows, opened with Right, its nearest port heard and chosen with Return, the graph then
that port's; the Metres button heard going out and in with Ctrl+F and Ctrl+M, the Tide Log
button going in with View > Tide Log.

Usage: reader_menus.py <program>. Exit 77 (skipped) where a tool is not installed.
"""

import os
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import atspi_client as base  # noqa: E402
import keyboard_tasks as kt  # noqa: E402
from keyboard_tasks import Reader, keys, f6_to, say  # noqa: E402


def start(r, app):
    """Answers the start-up notice and any tip; the main frame."""
    ok = r.focus_is("the notice's OK button", lambda f: base.role(f) == "push button" and f.name == "OK")
    say("notice", ok)
    keys("Return")
    return kt.past_the_tip(r, app)


def is_event(kind, role=None, name=None, detail=None, prefix=False):
    def pred(t, ro, na, d1, data):
        if t != kind and not (kind.endswith(":") and t.startswith(kind)):
            return False
        if role is not None and ro not in ((role,) if isinstance(role, str) else role):
            return False
        if name is not None and not (na.startswith(name) if prefix else na == name):
            return False
        return detail is None or d1 == detail
    return pred


def tasks(app_pid):
    import pyatspi
    desktop = pyatspi.Registry.getDesktop(0)
    app = base.wait_for("the program on the accessibility bus",
                        lambda: next((a for a in base.children(desktop) if a.get_process_id() == app_pid), None))
    r = Reader(app)
    main = start(r, app)
    say("frame", main)

    # 1. The ports tree: England's node heard opening with Right and closing with Left.
    tree = r.wait("the ports tree", lambda: base.find(main, lambda c: base.role(c) == "tree" and c.name == "Ports"))
    f6_to(r, "the ports tree", lambda f: kt.in_tree(f, tree), 8)
    time.sleep(2)
    kt.type_text("England")
    england = r.focus_is("England", lambda f: f.name == "England")
    if england.getState().contains(pyatspi.STATE_EXPANDED):
        keys("Left")
        r.wait("England closed", lambda: not england.getState().contains(pyatspi.STATE_EXPANDED))
    since = len(r.events)
    keys("Right")
    r.announced("England opening", is_event("object:state-changed:expanded", name="England", detail=1), since)
    say("Right: heard England open", england)
    since = len(r.events)
    keys("Left")
    r.announced("England closing", is_event("object:state-changed:expanded", name="England", detail=0), since)
    say("Left: heard England close", england)
    keys("Right")
    r.wait("England open", lambda: england.getState().contains(pyatspi.STATE_EXPANDED))

    # 2. Dover, England found by typing, opened with Return; the focus stays on it.
    time.sleep(2)  # a new search, not more of the last one
    kt.type_text("Dover, England")
    dover = r.focus_is("Dover, England", lambda f: f.name == "Dover, England")
    keys("Return")
    r.wait("the graph of Dover", lambda: base.find(
        main, lambda c: base.role(c) == "chart" and c.name.startswith("Dover, England - ")))
    r.focus_is("Dover, England again", lambda f: f.name == "Dover, England")
    say("Dover's graph; the focus on", dover)

    # 3. Shift+F10: the port's menu, heard as a menu on its first item.
    since = len(r.events)
    keys("shift+F10")
    first = r.announced("the menu's first item", is_event("focus", "menu item", "Calculate Graph"), since)
    menu = r.wait("the port's menu", lambda: next(
        (w for w in base.children(app) if base.role(w) in ("popup menu", "menu") and base.visible(w)), None))
    items = [(base.role(c), c.name) for c in base.children(menu)]
    print("    its items:", items)
    base.check(("menu item", "Nearest Ports") in items and ("menu item", "Order") in items,
               "the menu reads %r" % items)
    print("%-44s -> %s %r" % ("Shift+F10: the port's menu", first[1], first[2]))

    # 4. Down to Nearest Ports, Right opens it: its nearest port is heard.
    since = len(r.events)
    keys("Down", "Down")
    r.announced("Nearest Ports", is_event("focus", "menu item", "Nearest Ports"), since)
    nearest = base.find(menu, lambda c: base.role(c) == "menu item" and c.name == "Nearest Ports")
    base.check(nearest is not None, "no Nearest Ports item")
    say("Down, Down", nearest)
    since = len(r.events)
    keys("Right")
    port = r.announced("the nearest port", is_event("focus", "menu item", "Deal Pier 7.3 Nm", prefix=True), since)
    say("Right opens Nearest Ports", nearest.getChildAtIndex(0) if nearest.childCount else None)
    ports = []
    if nearest.childCount:
        ports = [c.name for c in base.children(nearest.getChildAtIndex(0))]
    print("    its ports:", ports)
    base.check(len(ports) == 10 and ports[0].startswith("Deal Pier ") and all(" Nm " in p for p in ports),
               "Nearest Ports reads %r" % ports)
    print("%-44s -> %s %r" % ("heard", port[1], port[2]))

    # 5. Return chooses it: the graph is Deal Pier's.
    keys("Return")
    graph = r.wait("the graph of Deal Pier", lambda: base.find(
        main, lambda c: base.role(c) == "chart" and c.name.startswith("Deal Pier")))
    say("Return: the graph", graph)
    # A nearest port chosen puts the keys on its graph.
    back = r.focus_is("the graph of Deal Pier", lambda f: f == graph)
    say("Return: the focus on the graph", back)

    # 6. The Metres button heard going out (Ctrl+F, feet) and in again (Ctrl+M).
    for key, state in (("ctrl+f", 0), ("ctrl+m", 1)):
        since = len(r.events)
        keys(key)
        e = r.announced("the Metres button %s" % ("in" if state else "out"),
                        lambda t, ro, na, d1, data, state=state: t in ("object:state-changed:checked",
                                                                        "object:state-changed:pressed") and
                        ro in ("push button", "toggle button") and "Metres" in na and d1 == state, since)
        print("%-44s -> %s %r %s %d" % (key, e[1], e[2], e[0], e[3]))

    # 7. The Tide Log page from the View menu: its button heard going in.
    since = len(r.events)
    keys("alt+v")
    time.sleep(0.5)
    keys("l")
    e = r.announced("the Tide Log button in",
                    lambda t, ro, na, d1, data: t in ("object:state-changed:checked", "object:state-changed:pressed")
                    and ro in ("push button", "toggle button") and "Log" in na and d1 == 1, since)
    print("%-44s -> %s %r %s %d" % ("View > Tide Log", e[1], e[2], e[0], e[3]))
    return 0


def main():
    return base.main_with_keys(__file__, __doc__, "neapwise-menus-", tasks)


if __name__ == "__main__":
    import signal
    signal.signal(signal.SIGTERM, lambda *a: sys.exit(1))
    sys.exit(main())
