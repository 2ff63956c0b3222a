"""A Wayland desktop for end-to-end tests: Weston on its headless backend in
place of Xvfb, with Xwayland (DISPLAY and WAYLAND_DISPLAY both set) or
without it (WAYLAND_DISPLAY only); or, to look at what the compositor
shows, Weston drawing its screen into a window at the top left of an Xvfb
server that the program does not see (`on_screen`: grab() and the pointer
of xdotool reach Weston's screen, which is a little smaller than Xvfb's, so
that the pointer can enter it).

    with weston.Session(xwayland=False) as s:
        app = s.start_app(platform=None, extra_env={"WAYLAND_DEBUG": "client"})
        top = weston.wait_toplevel(app)
"""

import os
import re

from Xlib import display as xdisplay

import xharness
from xharness import wait_for

SOCKET = "wayland-glyphora"
SCREEN = (1200, 1000)


class Session(xharness.Session):
    def __init__(self, xwayland=False, on_screen=False):
        super().__init__()
        self.xwayland = xwayland
        self.on_screen = on_screen

    def _start_xvfb(self):
        # No panel: its clock would change what the screen shows.
        config = os.path.join(self.tmp, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\npanel-position=none\n")
        argv = ["weston", f"--config={config}", f"--socket={SOCKET}", "--idle-time=0",
                f"--width={SCREEN[0]}", f"--height={SCREEN[1]}"]
        if self.on_screen:
            super()._start_xvfb()
            argv += ["--backend=x11-backend.so", "--use-pixman"]
        else:
            argv.append("--backend=headless-backend.so")
        if self.xwayland:
            argv.append("--xwayland")
        proc = self.spawn("weston", argv)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], SOCKET)

        def listening():
            if proc.poll() is not None:
                raise xharness.HarnessError("weston ended:\n" + self.log("weston"))
            return os.path.exists(socket) and (not self.xwayland or
                                               re.search(r"xserver listening on display (:\d+)", self.log("weston")))

        wait_for(listening, 20, "weston to listen\n" + self.log("weston"))
        self.env["WAYLAND_DISPLAY"] = SOCKET
        # As a Wayland login sets it; Qt alone would then pick Wayland.
        self.env["XDG_SESSION_TYPE"] = "wayland"
        if self.xwayland:
            # Weston starts Xwayland on the first X client.
            self.display_name = re.search(r"xserver listening on display (:\d+)", self.log("weston")).group(1)
            self.env["DISPLAY"] = self.display_name
            self.display = xdisplay.Display(self.display_name)

    def start_app(self, *args, extra_env=None, **kw):
        # On Weston's screen the program sees no X display of its own.
        if self.on_screen:
            extra_env = dict(extra_env or {}, DISPLAY=None)
        return super().start_app(*args, extra_env=extra_env, **kw)

    def enter_screen(self, x, y):
        """Moves the pointer into Weston's screen at (x, y) from outside it:
        Weston takes the pointer's place when it enters, and then follows
        its moves."""
        self.move_pointer(SCREEN[0] + 20, SCREEN[1] + 10)
        self.move_pointer(x, y)


class Toplevel:
    """What a client's protocol log (WAYLAND_DEBUG=client) tells of one of
    its toplevel windows."""

    def __init__(self):
        self.title = None
        self.app_id = None
        self.surface = None
        self.input_region = None  # set of (x, y); None: the whole surface
        self.buffers = 0


# The log's time stamp is right-aligned in seven places: "[ 883047.173]".
REQUEST = re.compile(r"^\[\s*[\d.]+\]\s+-> (\w+)@(\d+)\.(\w+)\((.*)\)$")


def toplevels(log):
    """{title: Toplevel} from a client's protocol log."""
    regions, surface_input, surface_buffers = {}, {}, {}
    xdg_surface_of, toplevel_xdg, found = {}, {}, {}
    for line in log.splitlines():
        m = REQUEST.match(line.strip())
        if not m:
            continue
        iface, oid, request, args = m.group(1), int(m.group(2)), m.group(3), m.group(4)
        ids = [int(i) for i in re.findall(r"@(\d+)", args)]
        if request == "create_region":
            regions[ids[0]] = set()
        elif iface == "wl_region" and request == "add":
            x, y, w, h = (int(v) for v in args.split(","))
            regions.setdefault(oid, set()).update((px, py) for py in range(y, y + h) for px in range(x, x + w))
        elif iface == "wl_surface" and request == "set_input_region":
            surface_input[oid] = set(regions.get(ids[0], set())) if ids else None
        elif iface == "wl_surface" and request == "attach" and ids:
            surface_buffers[oid] = surface_buffers.get(oid, 0) + 1
        elif request == "get_xdg_surface":
            xdg_surface_of[ids[0]] = ids[1]
        elif request == "get_toplevel":
            toplevel_xdg[ids[0]] = oid
            found[ids[0]] = Toplevel()
            found[ids[0]].surface = xdg_surface_of.get(oid)
        elif iface == "xdg_toplevel" and oid in found and request in ("set_title", "set_app_id"):
            setattr(found[oid], "title" if request == "set_title" else "app_id", args.strip('"'))
    result = {}
    for top in found.values():
        top.input_region = surface_input.get(top.surface)
        top.buffers = surface_buffers.get(top.surface, 0)
        result[top.title] = top
    return result


def program_output(log):
    """The lines of a client's output that are not its protocol log."""
    return [line for line in log.splitlines() if line.strip() and not line.startswith("[")]


def wait_toplevel(app, title="Glyphora", timeout=20):
    """Waits until the program has drawn a toplevel of that title on the
    compositor (a buffer attached to its surface); returns its Toplevel."""

    def drawn():
        if app.proc.poll() is not None:
            app.fail(f"the program exited with code {app.proc.returncode} before its window appeared")
        top = toplevels(app.stderr()).get(title)
        return top if top and top.buffers else None

    try:
        return wait_for(drawn, timeout, f'a drawn toplevel titled "{title}"')
    except xharness.HarnessError as e:
        app.fail(str(e))
