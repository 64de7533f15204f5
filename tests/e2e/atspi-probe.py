#!/usr/bin/env python3
"""Reads a running program through the accessibility bus, as a screen reader does.

  atspi-probe.py dump PID
      prints every object of the program with that process id, one a line:
      path<TAB>role<TAB>name<TAB>states<TAB>actions<TAB>x,y,width,height
      (path: the child indices from the application down, "/"-separated;
      states and actions comma-separated; the extents on the screen).
  atspi-probe.py do PID ROLE NAME ACTION
      does the named action of the first object of that role and name.

Exits 0 on success, 1 when the program or the object is not on the bus.
"""

import sys

import pyatspi


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(accessible, path):
    yield path, accessible
    for index in range(accessible.childCount):
        child = accessible.getChildAtIndex(index)
        if child is not None:
            yield from walk(child, path + [index])


def describe(accessible):
    states = ",".join(sorted(state.value_nick for state in accessible.getState().getStates()))
    actions, extents = "", "0,0,0,0"
    try:
        action = accessible.queryAction()
        actions = ",".join(action.getName(i) for i in range(action.nActions))
    except NotImplementedError:
        pass
    try:
        box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        extents = f"{box.x},{box.y},{box.width},{box.height}"
    except NotImplementedError:
        pass
    return [accessible.getRoleName(), accessible.name or "", states, actions, extents]


def dump(pid):
    app = application(pid)
    if app is None:
        return 1
    for path, accessible in walk(app, []):
        fields = ["/".join(map(str, path))] + describe(accessible)
        print("\t".join(field.replace("\t", " ").replace("\n", " ") for field in fields))
    return 0


def do(pid, role, name, action_name):
    app = application(pid)
    if app is None:
        return 1
    for _, accessible in walk(app, []):
        if accessible.getRoleName() != role or accessible.name != name:
            continue
        action = accessible.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == action_name:
                return 0 if action.doAction(i) else 1
        return 1
    return 1


def main(argv):
    if len(argv) == 3 and argv[1] == "dump":
        return dump(int(argv[2]))
    if len(argv) == 6 and argv[1] == "do":
        return do(int(argv[2]), argv[3], argv[4], argv[5])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
