"""Runs the real program on a private X server for end-to-end tests.

    with xharness.Session(wm=True, accessibility=True) as s:
        app = s.start_app()
        win = app.wait_window()
        ...
        assert app.close() == 0

A session owns an Xvfb server on a display number of its own, a temporary
home, optionally openbox and a private D-Bus session with the accessibility
bus. Everything it starts is stopped when the block ends, also on failure.
"""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import uuid

from Xlib import X, Xatom, display as xdisplay, error as xerror
from Xlib.ext import shape
from Xlib.protocol import event as xevent

import bmp


class HarnessError(AssertionError):
    pass


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    """Runs in a helper before it starts: if the test process is killed
    outright (a timeout), the helper gets SIGKILL instead of lingering."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL, 0, 0, 0)


def viewable(win):
    """Whether an X window is mapped now; a destroyed one is not."""
    try:
        return win.get_attributes().map_state == X.IsViewable
    except xerror.BadWindow:
        return False


def shape_pixels(rectangles):
    """The (x, y) of every pixel that a window's shape rectangles cover."""
    return {(x, y) for rx, ry, rw, rh in rectangles for y in range(ry, ry + rh) for x in range(rx, rx + rw)}


def wait_for(predicate, timeout, what, interval=0.05):
    """Polls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise HarnessError(f"timed out after {timeout:g} s waiting for {what}")
        time.sleep(interval)


class Session:
    def __init__(self, wm=False, accessibility=False, screen="1280x1024x24", monitors=()):
        """`monitors`: (width, height, x, y) of each monitor the screen is cut
        into (RandR monitors, as a desktop of several displays has), the
        first one primary; none: the screen is one monitor."""
        self.monitors = list(monitors)
        self.want_wm = wm
        self.want_accessibility = accessibility
        self.screen = screen
        self.marker = uuid.uuid4().hex  # tags every process started here
        self.procs = []  # (name, Popen), stopped in reverse order
        self.tmp = None
        self.env = None
        self.display = None
        self.display_name = None
        self.watchdog = None

    # -- lifecycle ---------------------------------------------------------

    def __enter__(self):
        try:
            self._start()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _start(self):
        self.tmp = tempfile.mkdtemp(prefix="glyphora-e2e-")
        # Cleans up after this process if it is killed outright (a timeout):
        # it waits for its input to close, which happens when we end.
        self.watchdog = subprocess.Popen([sys.executable, os.path.abspath(__file__), "--watchdog",
                                          self.marker, self.tmp],
                                         stdin=subprocess.PIPE, start_new_session=True)
        home = self._dir("home")
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_CONFIG_HOME": self._dir("home/.config"),
            "XDG_DATA_HOME": self._dir("home/.local/share"),
            "XDG_CACHE_HOME": self._dir("home/.cache"),
            "XDG_RUNTIME_DIR": self._dir("runtime"),
            "LANG": "C.UTF-8",
            "GLYPHORA_E2E_MARKER": self.marker,
        }
        for key in ("FONTCONFIG_FILE", "GLYPHORA_TESTFONTS"):
            if key in os.environ:
                self.env[key] = os.environ[key]
        # No session bus unless asked for: a program that looks for one then
        # fails at once instead of autolaunching a bus daemon.
        self.env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(self.tmp, "no-session-bus")
        self._start_xvfb()
        if self.want_accessibility:
            self._start_accessibility()
        if self.want_wm:
            self._start_wm()

    def _dir(self, rel):
        path = os.path.join(self.tmp, rel)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chmod(path, 0o700)
        return path

    def spawn(self, name, argv, **kw):
        """Starts a helper process in a process group of its own."""
        log = open(os.path.join(self.tmp, name + ".log"), "wb")
        proc = subprocess.Popen(argv, env=kw.pop("env", self.env), stdin=kw.pop("stdin", subprocess.DEVNULL),
                                stdout=kw.pop("stdout", log), stderr=log,
                                start_new_session=True, preexec_fn=_die_with_parent, **kw)
        log.close()
        self.procs.append((name, proc))
        return proc

    def log(self, name):
        try:
            with open(os.path.join(self.tmp, name + ".log"), "rb") as f:
                return f.read().decode(errors="replace")
        except OSError:
            return ""

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        try:
            proc = self.spawn("xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen,
                                       "-noreset", "-nolisten", "tcp"], pass_fds=(write_fd,))
        finally:
            os.close(write_fd)
        with os.fdopen(read_fd, "rb") as pipe:
            number = pipe.readline().strip()  # EOF when Xvfb dies
        if not number:
            proc.wait(5)
            raise HarnessError("Xvfb did not start:\n" + self.log("xvfb"))
        self.display_name = ":" + number.decode()
        self.env["DISPLAY"] = self.display_name
        self.display = xdisplay.Display(self.display_name)
        for i, (width, height, x, y) in enumerate(self.monitors):
            # The first takes the screen's one output (and its place as the
            # primary monitor); the others are monitors of their own.
            name = "*GLYPHORA-0" if i == 0 else f"GLYPHORA-{i}"
            geometry = f"{width}/{max(1, width // 4)}x{height}/{max(1, height // 4)}+{x}+{y}"
            r = subprocess.run(["xrandr", "--setmonitor", name, geometry, "screen" if i == 0 else "none"],
                               env=self.env, capture_output=True, text=True, timeout=20)
            if r.returncode != 0:
                raise HarnessError(f"xrandr --setmonitor {name} {geometry} failed:\n" + r.stdout + r.stderr)

    def _start_accessibility(self):
        bus = self.spawn("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                  "--print-address=1"], stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        bus.stdout.close()
        if not address:
            raise HarnessError("dbus-daemon did not start:\n" + self.log("dbus"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        self.env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        self.env["QT_ACCESSIBILITY"] = "1"
        self.spawn("atspi", ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        atom = self.display.intern_atom("AT_SPI_BUS")
        wait_for(lambda: self.display.screen().root.get_full_property(atom, X.AnyPropertyType),
                 10, "the accessibility bus (AT_SPI_BUS on the root window)\n" + self.log("atspi"))

    def _start_wm(self):
        self.spawn("openbox", ["openbox", "--sm-disable"])
        root = self.display.screen().root
        check = self.display.intern_atom("_NET_SUPPORTING_WM_CHECK")
        wm_s0 = self.display.intern_atom("WM_S0")

        def wm_ready():
            if self.display.get_selection_owner(wm_s0) == X.NONE:
                return False
            prop = root.get_full_property(check, Xatom.WINDOW)
            return bool(prop and prop.value)

        wait_for(wm_ready, 10, "openbox to manage the screen\n" + self.log("openbox"))

    def _stop(self):
        if self.display is not None:
            try:
                self.display.close()
            except Exception:
                pass
            self.display = None
        for name, proc in reversed(self.procs):
            _terminate(proc)
            for stream in (proc.stdin, proc.stdout):
                if stream:
                    stream.close()
        self.procs.clear()
        kill_marked(self.marker)
        if self.tmp:
            shutil.rmtree(self.tmp, ignore_errors=True)
            self.tmp = None
        if self.watchdog is not None:
            self.watchdog.stdin.close()  # nothing left for it to do
            self.watchdog.wait(10)
            self.watchdog = None

    # -- the program -------------------------------------------------------

    def start_app(self, args=(), extra_env=None, binary_var="GLYPHORA_BIN", name="app", binary=None,
                  platform="xcb", **kw):
        """Starts the program (or another binary named by an environment
        variable, or the one at `binary`) on Qt's `platform` (None: the
        program chooses); a variable that `extra_env` gives as None is
        unset; further keywords go to spawn (stdin=, stdout=)."""
        binary = binary or os.environ.get(binary_var)
        if not binary:
            raise HarnessError(f"{binary_var} is not set")
        env = dict(self.env)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        env.update(extra_env or {})
        env = {key: value for key, value in env.items() if value is not None}
        proc = self.spawn(name, [binary, *args], env=env, **kw)
        return App(self, proc, name)

    def start_tray(self, *args):
        """Starts trayer as the notification area host; returns its process
        once it owns the tray selection."""
        proc = self.spawn("trayer", ["trayer", *args])
        selection = self.atom("_NET_SYSTEM_TRAY_S0")
        wait_for(lambda: self.display.get_selection_owner(selection) != X.NONE, 10,
                 "trayer to own the tray selection\n" + self.log("trayer"))
        return proc

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True, timeout=20)

    def grab(self, x, y, width, height):
        """What the screen shows in that rectangle (root coordinates), as a
        bmp.Bitmap of (r, g, b) rows; parts off the screen are cut off."""
        screen = self.display.screen()
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = min(x + width, screen.width_in_pixels), min(y + height, screen.height_in_pixels)
        if x1 <= x0 or y1 <= y0:
            raise HarnessError(f"{(x, y, width, height)} lies off the screen")
        depth = screen.root_depth
        formats = [f for f in self.display.display.info.pixmap_formats if f.depth == depth]
        visual = next(v for d in screen.allowed_depths for v in d.visuals if v.visual_id == screen.root_visual)
        if not formats or formats[0].bits_per_pixel != 32 or (visual.red_mask, visual.green_mask,
                                                              visual.blue_mask) != (0xFF0000, 0xFF00, 0xFF):
            raise HarnessError("the screen is not 24-bit true colour in 32-bit pixels")
        data = screen.root.get_image(x0, y0, x1 - x0, y1 - y0, X.ZPixmap, 0xFFFFFFFF).data
        w = x1 - x0
        little = self.display.display.info.image_byte_order == X.LSBFirst
        r, g, b = (2, 1, 0) if little else (1, 2, 3)
        rows = [[(data[i + r], data[i + g], data[i + b]) for i in range(row * w * 4, (row + 1) * w * 4, 4)]
                for row in range(y1 - y0)]
        return bmp.Bitmap(rows)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *map(str, args)], env=self.env, check=True, timeout=20,
                       capture_output=True)

    def move_pointer(self, x, y):
        """Moves the pointer to a point of the screen and waits until it is
        there. (xdotool's own wait never ends when it is there already.)"""
        here = self.display.screen().root.query_pointer()
        if (here.root_x, here.root_y) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def atom(self, name):
        return self.display.intern_atom(name)


def _terminate(proc):
    """Stops a helper's process group. The group is signalled only while its
    leader is not yet reaped, so its id cannot belong to someone else by then;
    members that outlive the leader are found by the session's marker."""
    for sig, grace in ((signal.SIGTERM, 3), (signal.SIGKILL, 3)):
        if proc.poll() is not None:
            return
        try:
            os.killpg(proc.pid, sig)
        except OSError:
            pass
        try:
            proc.wait(grace)
        except subprocess.TimeoutExpired:
            pass


def kill_marked(marker):
    """Ends every process that carries the session's marker: the helpers and
    whatever they started in turn (bus-activated services, the accessibility
    bus's own daemon)."""
    tag = f"GLYPHORA_E2E_MARKER={marker}".encode()
    for _ in range(50):
        left = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open(f"/proc/{pid}/environ", "rb") as f:
                    if tag in f.read().split(b"\0"):
                        left.append(int(pid))
            except OSError:
                pass
        if not left:
            return
        for pid in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        time.sleep(0.05)


class App:
    """The running program and its main window on the session's X server."""

    def __init__(self, session, proc, name="app"):
        self.session = session
        self.proc = proc
        self.name = name
        self.window = None

    @property
    def d(self):
        return self.session.display

    def stderr(self):
        return self.session.log(self.name)

    def fail(self, message):
        raise HarnessError(f"{message}\n--- program output ---\n{self.stderr()}")

    def find_windows(self, title="Glyphora"):
        """Top-level client windows of this process with the given title
        (any title for None). A window embedded in another program's (a
        tray icon in the tray host) is none of them."""
        pid_atom = self.session.atom("_NET_WM_PID")
        found = []

        def visit(win):
            try:
                pid = win.get_full_property(pid_atom, Xatom.CARDINAL)
                if pid and pid.value[0] == self.proc.pid:
                    if title is None or self.title(win) == title:
                        found.append(win)
                        return
                elif pid:
                    return  # another program's window
                for child in win.query_tree().children:
                    visit(child)
            except xerror.BadWindow:
                pass  # went away while we looked

        visit(self.d.screen().root)
        return found

    def popup(self):
        """The program's popup menu window while one is open, or None."""
        for win in self.find_windows(None):
            try:
                attributes = win.get_attributes()
                if attributes.override_redirect and attributes.map_state == X.IsViewable:
                    return win
            except xerror.BadWindow:
                pass
        return None

    def docked_icon(self, tray):
        """The program's icon window inside the tray host's windows (`tray`
        is its process), while it shows there; else None."""
        pid_atom = self.session.atom("_NET_WM_PID")

        def under_tray(win, in_tray):
            try:
                pid = win.get_full_property(pid_atom, Xatom.CARDINAL)
                owner = pid.value[0] if pid else None
                if in_tray and owner == self.proc.pid and viewable(win):
                    return win
                for child in win.query_tree().children:
                    if (found := under_tray(child, in_tray or owner == tray.pid)):
                        return found
            except xerror.BadWindow:
                pass
            return None

        return under_tray(self.d.screen().root, False)

    def mapped_windows(self):
        """Titles of this process's windows that are mapped now."""
        titles = []
        for win in self.find_windows(None):
            try:
                if win.get_attributes().map_state == X.IsViewable:
                    titles.append(self.title(win))
            except xerror.BadWindow:
                pass
        return titles

    def title(self, win):
        prop = win.get_full_property(self.session.atom("_NET_WM_NAME"), self.session.atom("UTF8_STRING"))
        return prop.value.decode() if prop else win.get_wm_name()

    def wait_window(self, title="Glyphora", timeout=20):
        """Waits until the program's window with that title is mapped."""

        def mapped():
            if self.proc.poll() is not None:
                self.fail(f"the program exited with code {self.proc.returncode} before its window appeared")
            for win in self.find_windows(title):
                try:
                    if win.get_attributes().map_state == X.IsViewable:
                        return win
                except xerror.BadWindow:
                    pass
            return None

        try:
            win = wait_for(mapped, timeout, f'a mapped window titled "{title}"')
        except HarnessError as e:
            self.fail(str(e))
        if self.window is None and title == "Glyphora":
            self.window = win
        return win

    def geometry(self, win=None):
        """(x, y, width, height) of the client area, position in root coordinates."""
        win = win or self.window
        g = win.get_geometry()
        pos = self.d.screen().root.translate_coords(win, 0, 0)
        return (pos.x, pos.y, g.width, g.height)

    def shape_rectangles(self, win=None, kind=shape.SK.Bounding):
        """The window's shape as (x, y, width, height) rectangles."""
        win = win or self.window
        reply = win.shape_get_rectangles(kind)
        return [(r.x, r.y, r.width, r.height) for r in reply.rectangles]

    def shape_pixels(self, win=None):
        """The (x, y) of every pixel of the window's bounding shape."""
        return {(x, y) for rx, ry, rw, rh in self.shape_rectangles(win)
                for y in range(ry, ry + rh) for x in range(rx, rx + rw)}

    def send_delete(self, win=None):
        win = win or self.window
        protocols = self.session.atom("WM_PROTOCOLS")
        delete = self.session.atom("WM_DELETE_WINDOW")
        msg = xevent.ClientMessage(window=win, client_type=protocols,
                                   data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        win.send_event(msg, event_mask=X.NoEventMask)
        self.d.flush()

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail(f"the program did not exit within {timeout} s")

    def close(self, timeout=10):
        """Closes the main window as a window manager would; returns the exit code."""
        self.send_delete()
        return self.wait_exit(timeout)

    def key(self, *keys):
        """Presses keys (xdotool names) as a keyboard would, into the window
        that has the input focus. (Keys sent to a window with XSendEvent are
        ignored by the program's toolkit.)"""
        self.session.xdotool("key", "--delay", "30", *keys)

    def activate(self):
        """Gives the main window the input focus: through the window manager
        when there is one, directly otherwise."""
        if self.session.want_wm:
            self.session.xdotool("windowactivate", "--sync", self.window.id)
        else:
            self.session.xdotool("windowfocus", "--sync", self.window.id)


if __name__ == "__main__" and sys.argv[1:2] == ["--watchdog"]:
    marker, tmp = sys.argv[2:4]
    sys.stdin.buffer.read()  # returns when the session's process ends
    kill_marked(marker)
    shutil.rmtree(tmp, ignore_errors=True)
