"""Headless Chromium driven through the DevTools protocol, for the catalogue page's tests,
its benchmark and its screenshots. Needs Debian's chromium and python3-websocket; nothing
is fetched: the browser is started with its networking to the outside switched off and a
fresh profile, and only the page given to it is loaded."""

import base64
import json
import os
import shutil
import subprocess
import tempfile
import time
import urllib.request

# The exit status that tells ctest a test was skipped.
SKIPPED = 77


class Unavailable(Exception):
    """Chromium or the websocket module is missing: the caller skips."""


def find_chromium(setting=None):
    """The browser TAPOLOG_CHROMIUM names, else the one the setting names (the build's), else
    chromium on PATH. A browser named that is not there is not replaced by another."""
    for named in (os.environ.get("TAPOLOG_CHROMIUM"), setting):
        if named:
            found = shutil.which(named)
            if not found:
                raise Unavailable("no chromium at %s" % named)
            return found
    for candidate in ("chromium", "chromium-browser"):
        found = shutil.which(candidate)
        if found:
            return found
    raise Unavailable("no chromium: install Debian's chromium or set TAPOLOG_CHROMIUM")


class Browser:
    """One headless Chromium with one page, ended when the object is closed."""

    def __init__(self, chromium=None, width=1280, height=800):
        try:
            import websocket  # Debian's python3-websocket
        except ImportError as error:
            raise Unavailable("no websocket module: install Debian's python3-websocket") from error
        self.profile = tempfile.mkdtemp(prefix="tapolog-chromium-")
        arguments = [
            find_chromium(chromium), "--headless", "--disable-gpu", "--disable-quic",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--disable-extensions", "--mute-audio", "--hide-scrollbars",
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0",
            "--window-size=%d,%d" % (width, height), "about:blank",
        ]
        # Chromium's sandbox cannot run as root; anyone else keeps it.
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        try:
            port = self._debugging_port()
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port, timeout=10) as answer:
                targets = json.load(answer)
            page = next(t for t in targets if t.get("type") == "page")
            # No Origin header: Chromium refuses a connection from an origin it was not told of.
            self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=30,
                                                      suppress_origin=True)
        except BaseException:
            self.close()
            raise
        self.next_id = 0
        self.events = []
        self.width, self.height = width, height

    def _debugging_port(self):
        active = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start with status %d" % self.process.returncode)
            try:
                with open(active) as f:
                    return int(f.readline())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise RuntimeError("chromium did not open its debugging port")

    def close(self):
        if getattr(self, "socket", None):
            self.socket.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def send(self, method, **params):
        """Calls the method and gives its result; events that come meanwhile are kept."""
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def wait_for(self, method, timeout=30):
        """The first kept or coming event of the method, taken from those kept."""
        deadline = time.monotonic() + timeout
        while True:
            for event in self.events:
                if event["method"] == method:
                    self.events.remove(event)
                    return event["params"]
            if time.monotonic() > deadline:
                raise RuntimeError("no %s within %d s" % (method, timeout))
            message = json.loads(self.socket.recv())
            if "method" in message:
                self.events.append(message)

    def kept(self, method):
        return [event["params"] for event in self.events if event["method"] == method]

    def open(self, path, scripts=True):
        """Loads the file, with or without JavaScript, and waits until it is drawn."""
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.send(domain + ".enable")
        self.send("Emulation.setScriptExecutionDisabled", value=not scripts)
        self.send("Page.navigate", url="file://" + os.path.abspath(path))
        self.wait_for("Page.loadEventFired")
        # Without scripts no frame callback runs; the load is as far as it goes.
        if scripts:
            self.drawn()

    def evaluate(self, expression):
        """The value of the expression in the page (a promise is waited on)."""
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def drawn(self):
        """Waits until the page has drawn a frame with what it has done so far."""
        self.evaluate("new Promise(r => requestAnimationFrame(() => setTimeout(r, 0)))")

    def type(self, text):
        """Types the text, one key at a time, into the element with focus."""
        for character in text:
            self.send("Input.dispatchKeyEvent", type="keyDown", text=character,
                      unmodifiedText=character, key=character)
            self.send("Input.dispatchKeyEvent", type="keyUp", key=character)
        self.drawn()

    def press(self, key, code, keycode):
        """Presses a key that types nothing, such as Backspace."""
        for kind in ("rawKeyDown", "keyUp"):
            self.send("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                      windowsVirtualKeyCode=keycode, nativeVirtualKeyCode=keycode)
        self.drawn()

    def click(self, selector):
        """A mouse click in the middle of the element, as a person makes it."""
        box = self.evaluate(
            "(() => { const e = document.querySelector(%s); e.scrollIntoView({block: 'center'});"
            " const r = e.getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2]; })()"
            % json.dumps(selector))
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1], button="left",
                      clickCount=1)
        self.drawn()

    def print_to_pdf(self, path):
        """Prints the page as the browser's print does, on A4 paper, to a PDF file."""
        data = self.send("Page.printToPDF", paperWidth=8.27, paperHeight=11.69,
                         preferCSSPageSize=True)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def screenshot(self, path, full_page=False, clip=None):
        """A picture of the window, the whole page, or the clip (x, y, width, height) of it."""
        params = {"format": "png"}
        if clip:
            params["clip"] = dict(zip(("x", "y", "width", "height"), clip), scale=2)
            params["captureBeyondViewport"] = True
        elif full_page:
            size = self.send("Page.getLayoutMetrics")["cssContentSize"]
            params["clip"] = {"x": 0, "y": 0, "width": self.width,
                              "height": min(size["height"], 4000), "scale": 1}
            params["captureBeyondViewport"] = True
        data = self.send("Page.captureScreenshot", **params)["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
