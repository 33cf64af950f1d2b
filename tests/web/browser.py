"""Headless Chromium driven over the DevTools protocol, for the browser build's tests and
measurements: start it, open the page, type keys, read the canvas and the page's state."""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket  # Debian's python3-websocket

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "scripts"))
import serve_web  # noqa: E402


def chromium_path():
    for candidate in ("/usr/lib/chromium/chromium", shutil.which("chromium") or "",
                      shutil.which("chromium-browser") or ""):
        if candidate and os.access(candidate, os.X_OK):
            return candidate
    raise RuntimeError("chromium is not installed (make test-web installs it)")


# The keys of the harness's script language, as the browser reports them:
# name -> (KeyboardEvent.key, KeyboardEvent.code, Windows key code, text typed).
NAMED_KEYS = {
    "Space": (" ", "Space", 32, " "),
    "Enter": ("Enter", "Enter", 13, "\r"),
    "Esc": ("Escape", "Escape", 27, ""),
    "Backspace": ("Backspace", "Backspace", 8, ""),
    "Tab": ("Tab", "Tab", 9, ""),
    "Up": ("ArrowUp", "ArrowUp", 38, ""),
    "Down": ("ArrowDown", "ArrowDown", 40, ""),
    "Left": ("ArrowLeft", "ArrowLeft", 37, ""),
    "Right": ("ArrowRight", "ArrowRight", 39, ""),
    "Home": ("Home", "Home", 36, ""),
    "End": ("End", "End", 35, ""),
    "PgUp": ("PageUp", "PageUp", 33, ""),
    "PgDn": ("PageDown", "PageDown", 34, ""),
}
for n in range(1, 11):
    NAMED_KEYS[f"F{n}"] = (f"F{n}", f"F{n}", 111 + n, "")
CDP_CTRL = 2


def key_event(name):
    """The DevTools key event parameters of a harness key name ("Space", "Ctrl+S", "F1")."""
    modifiers = 0
    if name.startswith("Ctrl+"):
        modifiers = CDP_CTRL
        name = name[len("Ctrl+"):]
    if name in NAMED_KEYS:
        key, code, vk, text = NAMED_KEYS[name]
    elif len(name) == 1 and name.isalpha():
        key, code, vk, text = name.lower(), "Key" + name.upper(), ord(name.upper()), name.lower()
    else:
        raise ValueError(f"no browser key for {name}")
    if modifiers:
        text = ""
    return {"key": key, "code": code, "windowsVirtualKeyCode": vk, "text": text,
            "modifiers": modifiers}


class NavigationUnderway(RuntimeError):
    pass


class DevTools:
    """One websocket to one target; send() waits for its answer, events are kept."""

    def __init__(self, url):
        self.socket = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []

    def send(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    error = message["error"]
                    # The page was between two documents: the question has to be asked again.
                    if error.get("code") == -32000 and (
                            "navigated" in error.get("message", "")
                            or "context" in error.get("message", "")):
                        raise NavigationUnderway(f"{method}: {error}")
                    raise RuntimeError(f"{method}: {error}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_event(self, method, timeout):
        """The first event of that name, kept or still to come; None after timeout seconds."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event["method"] == method:
                    return event
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            self.socket.settimeout(left)
            try:
                message = json.loads(self.socket.recv())
            except websocket.WebSocketTimeoutException:
                return None
            finally:
                self.socket.settimeout(60)
            if "method" in message:
                self.events.append(message)

    def close(self):
        self.socket.close()


class Browser:
    """A headless Chromium with its own profile folder (kept when given, for storage tests)."""

    def __init__(self, profile=None):
        self.own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="qd-chromium-")
        os.makedirs(self.profile, exist_ok=True)
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        if os.path.exists(port_file):
            os.remove(port_file)
        args = [chromium_path(), "--headless=new", "--remote-debugging-port=0",
                "--remote-allow-origins=*", f"--user-data-dir={self.profile}",
                "--no-first-run", "--no-default-browser-check", "--disable-sync",
                "--disable-background-networking", "--disable-component-update",
                "--disable-dev-shm-usage", "--mute-audio", "--window-size=1280,1024",
                "about:blank"]
        # The sandbox cannot start for root; everyone else keeps it.
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")
        # A session of its own: its helper processes can be waited for as one group.
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        deadline = time.monotonic() + 30
        while not os.path.exists(port_file) or not open(port_file).read().strip():
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.05)
        self.port = int(open(port_file).read().split()[0])

    def page(self):
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list") as answer:
            targets = json.load(answer)
        url = next(t["webSocketDebuggerUrl"] for t in targets if t["type"] == "page")
        return Page(DevTools(url))

    def new_page(self):
        """Another tab."""
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/json/new?about:blank",
                                         method="PUT")
        with urllib.request.urlopen(request) as answer:
            return Page(DevTools(json.load(answer)["webSocketDebuggerUrl"]))

    def helpers_left(self):
        """The processes of this browser's group still running (not yet ended)."""
        left = []
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == self.process.pid and fields[0] not in "ZX":
                left.append(int(entry))
        return left

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        # The renderers and the storage service may still be writing into the profile for a
        # moment after the browser itself has gone: the profile is done with once they are too.
        deadline = time.monotonic() + 10
        while self.helpers_left():
            if time.monotonic() > deadline:
                try:
                    os.killpg(self.process.pid, 9)
                except ProcessLookupError:
                    pass
                deadline = time.monotonic() + 10
            time.sleep(0.02)
        if self.own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)


class Page:
    def __init__(self, devtools):
        self.devtools = devtools
        devtools.send("Page.enable")
        devtools.send("Runtime.enable")

    def evaluate(self, expression, awaited=False):
        result = self.devtools.send("Runtime.evaluate", expression=expression,
                                    returnByValue=True, awaitPromise=awaited)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout=30.0, what=None):
        deadline = time.monotonic() + timeout
        while True:
            try:
                value = self.evaluate(expression)
            except NavigationUnderway:
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(f"waited {timeout} s for {what or expression}")
            time.sleep(0.02)

    def open(self, url):
        self.evaluate("window.qdLeftBehind = true")
        self.devtools.send("Page.navigate", url=url)
        self.wait_for_start()

    def visit(self, url):
        """Opens a page that is not the program's and waits until it is loaded."""
        self.evaluate("window.qdLeftBehind = true")
        self.devtools.send("Page.navigate", url=url)
        self.wait_for("!window.qdLeftBehind && document.readyState === 'complete'",
                      what=f"the page {url}")

    def reload(self):
        self.evaluate("window.qdLeftBehind = true")
        self.devtools.send("Page.reload", ignoreCache=True)
        self.wait_for_start()

    def wait_for_start(self):
        # The new page's program has drawn its first frame and waits for a key.
        self.wait_for("!window.qdLeftBehind && window.qdPage && qdPage.framesShown > 0 && "
                      "qdPage.waiting === 'key'", what="the program's first frame")

    def type(self, name):
        """Types one key once the program is ready for it: waiting for a key, or playing the
        tune (which takes keys at its key checks)."""
        self.wait_for("qdPage.keys.length === 0 && "
                      "(qdPage.waiting === 'key' || qdPage.waiting === 'music')",
                      what=f"the program to be ready for {name}")
        params = key_event(name)
        down = dict(params, type="keyDown" if params["text"] else "rawKeyDown")
        if not params["text"]:
            down.pop("text")
        self.devtools.send("Input.dispatchKeyEvent", **down)
        up = {k: v for k, v in params.items() if k != "text"}
        self.devtools.send("Input.dispatchKeyEvent", type="keyUp", **up)

    def settle(self):
        """Waits until the program has taken every key and waits for the next one."""
        self.wait_for("qdPage.keys.length === 0 && qdPage.waiting === 'key'",
                      what="the program to wait for a key")

    def canvas_point(self, x, y):
        """The page's point over the middle of pixel (x, y) of the picture."""
        left, top, width, height = self.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height]; })()")
        return left + (x + 0.5) * width / 640, top + (y + 0.5) * height / 200

    def mouse(self, kind, x, y, button="none", clicks=0, buttons=0):
        """One mouse event over pixel (x, y), once the program waits for input."""
        self.settle()
        px, py = self.canvas_point(x, y)
        self.devtools.send("Input.dispatchMouseEvent", type=kind, x=px, y=py, button=button,
                           clickCount=clicks, buttons=buttons)

    def click_at(self, x, y, button="left", clicks=1):
        mask = 1 if button == "left" else 2
        self.mouse("mousePressed", x, y, button, clicks, mask)
        self.mouse("mouseReleased", x, y, button, clicks, 0)

    def touch(self, kind, points):
        """A touch event with the fingers at these pixels of the picture."""
        self.settle()
        at = [dict(zip(("x", "y"), self.canvas_point(x, y)), id=0) for x, y in points]
        self.devtools.send("Input.dispatchTouchEvent", type=kind, touchPoints=at)

    def canvas_rgb(self):
        """The canvas's 640 x 200 pixels as bytes, three per pixel."""
        data = self.evaluate(
            "(() => { const c = document.getElementById('screen');"
            " const d = c.getContext('2d').getImageData(0, 0, 640, 200).data;"
            " let s = ''; for (let i = 0; i < d.length; i += 4)"
            " s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);"
            " return btoa(s); })()")
        return base64.b64decode(data)

    def click(self, selector):
        self.evaluate(f"document.querySelector({json.dumps(selector)}).click()")

    def close(self):
        self.devtools.close()


class Site:
    """The build folder served on 127.0.0.1 for one test run."""

    def __init__(self, folder):
        self.server = serve_web.start(folder)
        host, port = self.server.server_address
        self.url = f"http://{host}:{port}/"

    def close(self):
        self.server.shutdown()
        self.server.server_close()
