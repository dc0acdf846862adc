#!/usr/bin/env python3
"""Checks the manual in a real browser (headless Chromium over its DevTools
pipe): every internal link leads to an element, no id is given twice, every
image loads, and at each window width no element sticks out past the window.
Saves a screenshot of the whole page at the first width.

Usage: check_manual.py MANUAL.htm SCREENSHOT.png [CHROMIUM]
"""
import base64
import json
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

WIDTHS = (1280, 800, 480)
HEIGHT = 900

# Runs in the page; returns what is wrong as lists of texts.
CHECK = r"""
(() => {
  const problems = {links: [], ids: [], images: [], wide: []};
  const seen = new Set();
  for (const e of document.querySelectorAll('[id]')) {
    if (seen.has(e.id)) problems.ids.push(e.id);
    seen.add(e.id);
  }
  for (const a of document.querySelectorAll('a[href]')) {
    const href = a.getAttribute('href');
    if (href.startsWith('#')) {
      if (href.length < 2 || !document.getElementById(decodeURIComponent(href.slice(1))))
        problems.links.push(href);
    } else if (!/^[a-z]+:/i.test(href)) {
      problems.links.push(href + ' (a file link: the manual must stand alone)');
    }
  }
  for (const img of document.images)
    if (!img.complete || img.naturalWidth === 0) problems.images.push(img.getAttribute('src'));
  const limit = document.documentElement.clientWidth;
  if (document.documentElement.scrollWidth > limit)
    problems.wide.push('page ' + document.documentElement.scrollWidth + ' px in a window of ' + limit + ' px');
  for (const e of document.body.querySelectorAll('*')) {
    const r = e.getBoundingClientRect();
    if (r.width > 0 && r.right > limit + 0.5)
      problems.wide.push(e.tagName.toLowerCase() + (e.id ? '#' + e.id : '') + ' reaches ' + Math.round(r.right) +
                         ' px: ' + (e.textContent || '').trim().slice(0, 60));
  }
  problems.wide = problems.wide.slice(0, 10);
  problems.height = document.documentElement.scrollHeight;
  return JSON.stringify(problems);
})()
"""


class Browser:
    """Chromium driven through --remote-debugging-pipe: fd 3 in, fd 4 out."""

    def __init__(self, chromium):
        self.profile = tempfile.mkdtemp(prefix="kalvos-manual-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # Above 4, so that placing them on 3 and 4 in the child cannot clobber one another.
        to_browser_r = self._high(to_browser_r)
        from_browser_w = self._high(from_browser_w)
        args = [chromium, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--hide-scrollbars", "--remote-debugging-pipe", "--user-data-dir=" + self.profile]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses to start as root otherwise
        args.append("about:blank")

        def child_fds():
            os.dup2(to_browser_r, 3)
            os.dup2(from_browser_w, 4)

        self.process = subprocess.Popen(args, preexec_fn=child_fds, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    @staticmethod
    def _high(fd):
        import fcntl
        high = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(fd)
        return high

    def call(self, method, params=None, timeout=30):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if self.session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            while b"\0" not in self.buffer:
                chunk = os.read(self.from_browser, 1 << 16)
                if not chunk:
                    raise RuntimeError("Chromium closed its pipe during " + method)
                self.buffer += chunk
            raw, self.buffer = self.buffer.split(b"\0", 1)
            reply = json.loads(raw)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(method + ": " + json.dumps(reply["error"]))
                return reply.get("result", {})
        raise RuntimeError(method + " got no answer")

    def evaluate(self, expression):
        return self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})["result"].get("value")

    def close(self):
        try:
            self.session = None
            self.call("Browser.close", timeout=5)
        except (RuntimeError, OSError):
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        shutil.rmtree(self.profile, ignore_errors=True)


def open_page(browser, url, width, height):
    browser.call("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
    browser.call("Page.navigate", {"url": url})
    for _ in range(200):
        if browser.evaluate("document.readyState") == "complete":
            return
        time.sleep(0.05)
    raise RuntimeError("the manual did not finish loading")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    manual = pathlib.Path(sys.argv[1]).resolve()
    screenshot = pathlib.Path(sys.argv[2])
    chromium = sys.argv[3] if len(sys.argv) > 3 else shutil.which("chromium")
    if not chromium:
        print("no chromium found on PATH")
        return 1
    url = manual.as_uri()
    browser = Browser(chromium)
    failures = []
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        browser.session = browser.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        browser.call("Page.enable")
        for width in WIDTHS:
            open_page(browser, url, width, HEIGHT)
            problems = json.loads(browser.evaluate(CHECK))
            for kind in ("links", "ids", "images", "wide"):
                for item in problems[kind]:
                    failures.append("at %d px, %s: %s" % (width, kind, item))
            print("%d px wide: %d px tall, %d problems" %
                  (width, problems["height"], sum(len(problems[k]) for k in ("links", "ids", "images", "wide"))))
            if width == WIDTHS[0]:
                open_page(browser, url, width, problems["height"])
                shot = browser.call("Page.captureScreenshot", {"format": "png"})
                screenshot.write_bytes(base64.b64decode(shot["data"]))
                print("screenshot: %s" % screenshot)
    finally:
        browser.close()
    for failure in failures:
        print("FAIL " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
