#!/usr/bin/env python3
"""Opens HTML pages of iodefconv in headless Chromium and checks them as a
person would use them: what the page shows, typing into its search field,
and that it fetches nothing.

  page_check.py CHROMIUM fixture PAGE.html
      the page of tests/data/html_page.h: its blocks, a diagram, the search
  page_check.py CHROMIUM any PAGE.html...
      any header's page: counts agree, the search finds a register by its
      name; prints the time to open and the slowest keystroke
  page_check.py CHROMIUM screenshot PAGE.html OUT.png QUERY
      a picture of the page with QUERY typed into the search field

Chromium is driven through its DevTools protocol (python3-websocket). The
browser runs with a profile of its own in a temporary folder, in a process
group of its own that is ended at the end, whatever happens.
"""

import base64
import json
import os
import pathlib
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.request

import websocket

TIMEOUT = 30  # seconds for any one step


class Failure(Exception):
    pass


class Browser:
    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="iodefconv-html-")
        args = [
            chromium, "--headless", "--disable-gpu", "--no-first-run",
            "--no-default-browser-check", "--disable-extensions", "--disable-sync",
            "--disable-background-networking", "--disable-component-update",
            "--disable-default-apps", "--disable-domain-reliability", "--mute-audio",
            "--hide-scrollbars", "--window-size=1280,900",
            "--user-data-dir=" + self.profile, "--remote-debugging-port=0", "about:blank",
        ]
        if os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # Chromium refuses to run as root otherwise
        self.proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        self.ws = None
        self.next_id = 0
        self.events = []
        try:
            self._connect()
            self._watch()
        except BaseException:
            self.close()
            raise

    def _connect(self):
        port_file = pathlib.Path(self.profile) / "DevToolsActivePort"
        deadline = time.monotonic() + TIMEOUT
        port = None
        while time.monotonic() < deadline:
            if self.proc.poll() is not None:
                raise Failure("chromium exited with status %d" % self.proc.returncode)
            if port_file.exists():
                lines = port_file.read_text().split("\n")
                if lines and lines[0].strip().isdigit():
                    port = int(lines[0])
                    break
            time.sleep(0.05)
        if port is None:
            raise Failure("chromium opened no DevTools port")
        url = None
        while url is None and time.monotonic() < deadline:
            with urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port,
                                        timeout=TIMEOUT) as r:
                targets = json.load(r)
            url = next((t["webSocketDebuggerUrl"] for t in targets if t.get("type") == "page"),
                       None)
            if url is None:
                time.sleep(0.05)
        if url is None:
            raise Failure("chromium shows no page")
        self.ws = websocket.create_connection(url, timeout=TIMEOUT, suppress_origin=True)

    def close(self):
        if self.ws is not None:
            try:
                self.ws.close()
            except Exception:
                pass
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGTERM)
                self.proc.wait(timeout=10)
            except (ProcessLookupError, subprocess.TimeoutExpired):
                try:
                    os.killpg(self.proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                self.proc.wait()
        shutil.rmtree(self.profile, ignore_errors=True)

    def call(self, method, **params):
        self.next_id += 1
        my_id = self.next_id
        self.ws.send(json.dumps({"id": my_id, "method": method, "params": params}))
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == my_id:
                if "error" in msg:
                    raise Failure("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})
            if "method" in msg:
                self.events.append(msg)
        raise Failure(method + ": no answer")

    def wait_event(self, method):
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            for i, e in enumerate(self.events):
                if e["method"] == method:
                    return self.events.pop(i)
            msg = json.loads(self.ws.recv())
            if "method" in msg:
                self.events.append(msg)
        raise Failure("no " + method)

    def js(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                      awaitPromise=True)
        if "exceptionDetails" in r:
            raise Failure("script failed: %s" % r["exceptionDetails"])
        return r["result"].get("value")

    def _watch(self):
        """Records requests, errors and policy violations of every page."""
        for domain in ("Network", "Page", "Runtime", "Log"):
            self.call(domain + ".enable")
        self.call("Page.addScriptToEvaluateOnNewDocument", source=(
            "window.__violations = [];"
            "document.addEventListener('securitypolicyviolation', function (e) {"
            "  window.__violations.push(e.violatedDirective + ' ' + e.blockedURI); });"))

    def open(self, path):
        """Loads the page and returns its URL."""
        url = pathlib.Path(path).resolve().as_uri()
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_event("Page.loadEventFired")
        return url

    def problems(self, url):
        """What went wrong since open(): requests for anything but the page,
        errors on the console, exceptions, policy violations."""
        # A round trip, so that events of the last step have come in.
        self.js("1")
        out = []
        for e in self.events:
            m, p = e["method"], e.get("params", {})
            if m == "Network.requestWillBeSent" and p["request"]["url"] != url:
                out.append("request: " + p["request"]["url"])
            elif m == "Log.entryAdded" and p["entry"]["level"] == "error":
                out.append("log: " + p["entry"]["text"])
            elif m == "Runtime.exceptionThrown":
                out.append("exception: %s" % p["exceptionDetails"].get("text"))
            elif m == "Runtime.consoleAPICalled" and p["type"] in ("error", "assert"):
                out.append("console: %s" % p["args"])
        out += ["policy: " + v for v in self.js("window.__violations") or []]
        return out

    # --- typing, as a person types
    def click(self, selector):
        box = self.js("(function () { var r = document.querySelector(%s)"
                      ".getBoundingClientRect(); return [r.left + r.width / 2,"
                      " r.top + r.height / 2]; })()" % json.dumps(selector))
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                      button="left", clickCount=1)

    def type(self, text):
        for c in text:
            self.call("Input.dispatchKeyEvent", type="keyDown", key=c, text=c,
                      unmodifiedText=c)
            self.call("Input.dispatchKeyEvent", type="keyUp", key=c)

    def key(self, key, code):
        for kind in ("rawKeyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=key,
                      windowsVirtualKeyCode=code, nativeVirtualKeyCode=code)

    def erase(self, count):
        for _ in range(count):
            self.key("Backspace", 8)


# What the page shows: the names of the visible index entries, blocks and
# registers, the visible fields of each visible register, the highlighted
# diagram boxes and the count beside the search field.
STATE = r"""(function () {
  function seen(e) { return e.checkVisibility(); }
  function name(h) { return h.firstChild.textContent; }
  var regs = [].filter.call(document.querySelectorAll(".reg"), seen);
  var fields = {};
  regs.forEach(function (r) {
    fields[name(r.querySelector("h3"))] = [].filter.call(r.querySelectorAll(".fl > li"), seen)
        .map(function (li) { return li.querySelector("b").textContent; });
  });
  return {
    index: [].filter.call(document.querySelectorAll("#index li"), seen)
        .map(function (li) { return li.querySelector("a").textContent; }),
    blocks: [].filter.call(document.querySelectorAll("section.block"), seen)
        .map(function (s) { return name(s.querySelector("h2")); }),
    registers: regs.map(function (r) { return name(r.querySelector("h3")); }),
    fields: fields,
    hits: [].filter.call(document.querySelectorAll(".lane > .hit"), seen)
        .map(function (b) { return b.title; }),
    shown: document.getElementById("shown").textContent,
    query: document.getElementById("q").value
  };
})()"""

# The boxes of a register's diagram, lane by lane: class, label, bits
# label, left edge and width as drawn, background image.
BOXES = r"""(function (name) {
  var reg = [].find.call(document.querySelectorAll(".reg"), function (r) {
    return r.querySelector("h3").firstChild.textContent === name; });
  reg.scrollIntoView();
  return [].map.call(reg.querySelectorAll(".lane"), function (lane) {
    return [].map.call(lane.children, function (b) {
      var r = b.getBoundingClientRect();
      return { kind: b.className.split(" ")[0], label: b.firstChild.nodeType === 3 ?
               b.firstChild.textContent : "", bits: b.querySelector("i").textContent,
               left: r.left, width: r.width, image: getComputedStyle(b).backgroundImage };
    });
  });
})"""


class Checks:
    def __init__(self, what):
        self.what = what
        self.failures = 0

    def expect(self, ok, message):
        if not ok:
            self.failures += 1
            print("FAIL: %s: %s" % (self.what, message))

    def equal(self, got, want, message):
        self.expect(got == want, "%s: got %r, expected %r" % (message, got, want))


def search(b, checks, query, previous=""):
    """Types `query` into the search field (after erasing `previous`)."""
    b.click("#q")
    b.key("End", 35)  # the click put the caret where it fell
    b.erase(len(previous))
    b.type(query)
    state = b.js(STATE)
    checks.equal(state["query"], query, "the search field after typing")
    return state


def check_fixture(b, path):
    c = Checks(path)
    url = b.open(path)
    c.equal(b.js("document.title"), "html_page.h", "title")
    facts = b.js("document.querySelector('.facts').textContent")
    for part in ("Device html_page", "CPU family SH", "5 blocks", "18 registers", "36 bit fields"):
        c.expect(part in facts, "the facts lack %r: %r" % (part, facts))
    all_blocks = ["SCI0", "SCI1", "TMR0", "INTC", "PA"]
    state = b.js(STATE)
    c.equal(state["index"], all_blocks, "the index")
    c.equal(state["blocks"], all_blocks, "the sections")
    c.equal(len(state["registers"]), 18, "registers shown")

    # An entry of the index leads to its block, below the header that stays
    # on top.
    b.click("#index li:nth-child(4) a")
    time.sleep(0.2)
    c.expect(b.js("location.hash.indexOf('-INTC') > 0"), "the link to INTC")
    top = b.js("document.getElementById(location.hash.slice(1)).getBoundingClientRect().top")
    header = b.js("document.querySelector('header').getBoundingClientRect().bottom")
    c.expect(header <= top < 900, "INTC's section is at %s, the header ends at %s" % (top, header))

    # The diagram: most significant bit on the left, one box per field,
    # reserved bits shaded, widths in proportion to the bits.
    lanes = b.js(BOXES + "('SCI0_SSR')")
    c.equal([[(x["kind"], x["label"], x["bits"]) for x in lane] for lane in lanes],
            [[("f", "TDRE", "7"), ("f", "RDRF", "6"), ("f", "ORER", "5"), ("r", "", "4–2"),
              ("f", "MPB", "1"), ("f", "MPBT", "0")]], "the diagram of SCI0_SSR")
    boxes = lanes[0] if lanes else []
    if len(boxes) == 6:
        c.expect(all(boxes[i]["left"] < boxes[i + 1]["left"] for i in range(5)),
                 "the boxes do not run left to right")
        c.expect(abs(boxes[3]["width"] - 3 * boxes[0]["width"]) < 4,
                 "3 reserved bits are %.1f px wide, a bit %.1f px"
                 % (boxes[3]["width"], boxes[0]["width"]))
        c.expect("gradient" in boxes[3]["image"], "the reserved bits are not shaded")
        c.expect(boxes[0]["image"] == "none", "a field is shaded")
    lanes = b.js(BOXES + "('INTC_IPRA')")
    c.equal([[x["label"] for x in lane if x["kind"] == "f"] for lane in lanes],
            [["IRQ0", "IRQ1", "IRQ2", "IRQ3", "NMIE"], ["IRQL"]], "the lanes of INTC_IPRA")

    # The search, as one types.
    state = search(b, c, "ssr")
    c.equal(state["registers"], ["SCI0_SSR", "SCI1_SSR"], "'ssr': registers")
    c.equal(state["blocks"], ["SCI0", "SCI1"], "'ssr': blocks")
    c.equal(state["index"], ["SCI0", "SCI1"], "'ssr': the index")
    c.equal(state["fields"]["SCI0_SSR"], ["TDRE", "RDRF", "ORER", "MPB", "MPBT"],
            "'ssr': a register found by its name shows all its fields")
    c.equal(state["shown"], "2 of 18 registers", "'ssr': the count")

    state = search(b, c, "TMR0", "ssr")
    c.equal(state["blocks"], ["TMR0"], "'TMR0': blocks")
    c.equal(state["registers"], ["TMR0_TCR", "TCNT_H", "TCNT_L", "TGR[1]", "TGR[2]"],
            "'TMR0': a block found by its name shows all its registers")

    state = search(b, c, "irq", "TMR0")
    c.equal(state["registers"], ["INTC_IPRA"], "'irq': registers")
    c.equal(state["fields"]["INTC_IPRA"], ["IRQ0", "IRQ1", "IRQ2", "IRQ3", "IRQL"],
            "'irq': only the fields found")
    c.equal(sorted(state["hits"]), ["IRQ0", "IRQ1", "IRQ2", "IRQ3", "IRQL"],
            "'irq': the boxes marked in the diagram")

    b.type("q")  # one letter more
    state = b.js(STATE)
    c.equal(state["query"], "irqq", "the search field after one letter more")
    c.equal(state["registers"], [], "'irqq': registers")
    c.equal(state["index"], [], "'irqq': the index")
    c.equal(state["shown"], "0 of 18 registers", "'irqq': the count")

    state = search(b, c, "", "irqq")
    c.equal(state["blocks"], all_blocks, "cleared: blocks")
    c.equal(len(state["registers"]), 18, "cleared: registers")
    c.equal(state["hits"], [], "cleared: marked boxes")
    c.equal(state["shown"], "", "cleared: the count")
    c.equal(state["fields"].get("INTC_IPRA"), ["IRQ0", "IRQ1", "IRQ2", "IRQ3", "NMIE", "IRQL"],
            "cleared: fields")

    for p in b.problems(url):
        c.expect(False, p)
    return c.failures


# Times each keystroke: from the input event to the end of the layout it
# causes.
TIMER = r"""(function () {
  window.__times = [];
  var start = 0;
  document.addEventListener("input", function () { start = performance.now(); }, true);
  window.addEventListener("input", function () {
    document.body.offsetHeight;
    window.__times.push(performance.now() - start);
  });
})()"""


def check_any(b, path):
    c = Checks(path)
    url = b.open(path)
    opened = b.js("performance.getEntriesByType('navigation')[0].loadEventEnd")
    counts = b.js("(function () { var t = document.querySelector('.facts').textContent;"
                  " return [/(\\d+) blocks?/.exec(t)[1], /(\\d+) registers?/.exec(t)[1]]; })()")
    state = b.js(STATE)
    blocks, registers = int(counts[0]), int(counts[1])
    c.equal(len(state["index"]), blocks, "index entries")
    c.equal(len(state["blocks"]), blocks, "sections")
    c.equal(len(state["registers"]), registers, "registers")
    c.expect(registers > 0, "no register")
    c.equal(b.js("[].filter.call(document.querySelectorAll('#index a'), function (a) {"
                 " return !document.getElementById(a.hash.slice(1)); }).length"), 0,
            "index links without a section")
    b.js(TIMER)
    # A register of the middle of the page, found by its name: every
    # register shown holds the name, or its block does.
    name = state["registers"][len(state["registers"]) // 2] if registers else ""
    state = search(b, c, name)
    c.expect(name in state["registers"], "%r does not find itself" % name)
    hits = b.js(r"""(function (q) {
      return [].filter.call(document.querySelectorAll(".reg"), function (r) {
        return r.checkVisibility(); }).every(function (r) {
        return (r.dataset.s + " " + r.closest("section").dataset.s + " " +
                [].map.call(r.querySelectorAll(".fl > li"), function (f) {
                  return f.dataset.s; }).join(" ")).indexOf(q) >= 0; });
    })(%s)""" % json.dumps(name.lower()))
    c.expect(hits, "%r shows registers that do not match" % name)
    state = search(b, c, "", name)
    c.equal(len(state["registers"]), registers, "cleared: registers")
    state = search(b, c, "e")  # a letter most names hold: a large change
    times = b.js("window.__times")
    for p in b.problems(url):
        c.expect(False, p)
    print("%s: %d blocks, %d registers; loaded in %.0f ms; slowest keystroke %.1f ms"
          % (os.path.basename(path), blocks, registers, opened, max(times or [0])))
    return c.failures


def screenshot(b, path, out, query):
    b.open(path)
    b.call("Emulation.setDeviceMetricsOverride", width=1100, height=820, deviceScaleFactor=1,
           mobile=False)
    if query:
        search(b, Checks(path), query)
    b.js("document.activeElement.blur(); window.scrollTo(0, 0)")
    time.sleep(0.3)
    shot = b.call("Page.captureScreenshot", format="png")
    pathlib.Path(out).write_bytes(base64.b64decode(shot["data"]))
    return 0


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    chromium, mode, pages = argv[1], argv[2], argv[3:]
    if mode not in ("fixture", "any", "screenshot"):
        print(__doc__)
        return 2
    failures = 0
    try:
        b = Browser(chromium)
    except (Failure, websocket.WebSocketException, OSError) as e:
        print("FAIL: starting chromium: %s" % e)
        return 1
    try:
        for page in pages if mode == "any" else pages[:1]:
            try:
                if mode == "fixture":
                    failures += check_fixture(b, page)
                elif mode == "any":
                    failures += check_any(b, page)
                else:
                    failures += screenshot(b, page, pages[1], pages[2] if len(pages) > 2 else "")
            except (Failure, websocket.WebSocketException, OSError) as e:
                print("FAIL: %s: %s" % (page, e))
                failures += 1
    finally:
        b.close()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
