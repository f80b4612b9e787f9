#!/usr/bin/env python3
"""The password-reset page as a player meets it: a real quince-server, the link read from the mail in
its outbox, opened in headless Chromium (driven over WebDriver by Debian's chromedriver), the form
filled and sent. The new password must sign in, the old one no longer, and the link must not work a
second time. Pictures of each page are left in OUT_DIR.

    reset_page_browser.py QUINCE_SERVER OUT_DIR
"""
import base64
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def call(url, method="GET", body=None, timeout=30):
    data = None if body is None else json.dumps(body).encode()
    req = urllib.request.Request(url, data=data, method=method, headers={"Content-Type": "application/json"})
    try:
        with urllib.request.urlopen(req, timeout=timeout) as r:
            return r.status, json.loads(r.read() or b"null")
    except urllib.error.HTTPError as e:
        return e.code, json.loads(e.read() or b"null")


class Browser:
    """One headless Chromium session over WebDriver."""

    def __init__(self, work):
        for tool in ("chromedriver", "chromium"):
            if not shutil.which(tool):
                raise RuntimeError(f"{tool} is not installed (scripts/setup.sh installs Debian's chromium-driver)")
        self.port = free_port()
        self.log = open(os.path.join(work, "chromedriver.log"), "w")
        self.driver = subprocess.Popen(["chromedriver", f"--port={self.port}", "--allowed-ips=127.0.0.1"],
                                       stdout=self.log, stderr=subprocess.STDOUT)
        self.base = f"http://127.0.0.1:{self.port}"
        for _ in range(200):
            try:
                if call(self.base + "/status", timeout=2)[1]["value"]["ready"]:
                    break
            except (OSError, KeyError, TypeError, ValueError):
                pass
            time.sleep(0.05)
        else:
            raise RuntimeError("chromedriver did not start")
        args = ["--headless=new", "--disable-gpu", "--no-first-run", "--window-size=600,700",
                f"--user-data-dir={os.path.join(work, 'profile')}"]
        if os.geteuid() == 0:
            args.append("--no-sandbox")  # Chromium refuses its sandbox to root
        status, r = call(self.base + "/session", "POST", {"capabilities": {"alwaysMatch": {
            "browserName": "chrome", "goog:chromeOptions": {"binary": shutil.which("chromium"), "args": args}}}},
            timeout=120)
        if status != 200:
            raise RuntimeError(f"no browser session: {r}")
        self.session = f"{self.base}/session/{r['value']['sessionId']}"

    def do(self, path, method="GET", body=None):
        status, r = call(self.session + path, method, body, timeout=60)
        if status != 200:
            raise RuntimeError(f"{method} {path}: {r}")
        return r["value"]

    def open(self, url):
        self.do("/url", "POST", {"url": url})

    def find(self, css):
        found = self.do("/elements", "POST", {"using": "css selector", "value": css})
        return found[0][ELEMENT] if found else None

    def type(self, css, text):
        self.do(f"/element/{self.find(css)}/value", "POST", {"text": text})

    def click(self, css):
        self.do(f"/element/{self.find(css)}/click", "POST", {})

    def text(self, css):
        e = self.find(css)
        return self.do(f"/element/{e}/text") if e else None

    def picture(self, file):
        with open(file, "wb") as f:
            f.write(base64.b64decode(self.do("/screenshot")))

    def close(self):
        try:
            call(self.session, "DELETE", timeout=30)
        finally:
            self.driver.terminate()
            self.driver.wait(30)
            self.log.close()


def eventually(test, seconds=10):
    """Whether test() holds within `seconds`: the page answers a click in its own time."""
    deadline = time.monotonic() + seconds
    while True:
        if test():
            return True
        if time.monotonic() > deadline:
            return False
        time.sleep(0.1)


def main():
    server_bin, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="quince-reset-browser-")
    server = subprocess.Popen([server_bin, "--data", os.path.join(work, "data"), "--port", "0",
                               "--insecure-fast-hash"], stdout=subprocess.PIPE, stderr=open(os.path.join(work, "server.log"), "w"),
                              text=True)
    browser = None
    failures = []

    def check(ok, what):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    try:
        line = server.stdout.readline()
        api = re.search(r"listening on (http://\S+)", line).group(1)
        status, _ = call(api + "/v1/accounts", "POST", {"email": "ada@example.com", "password": "old-secret"})
        check(status == 201, "sign-up")
        status, _ = call(api + "/v1/password-resets", "POST", {"email": "ada@example.com"})
        check(status == 202, "reset mail asked for")
        outbox = os.path.join(work, "data", "outbox")
        mail = open(os.path.join(outbox, os.listdir(outbox)[0])).read()
        link = re.search(r"(http://\S+/reset\?code=[A-Za-z0-9_-]+)", mail).group(1)

        browser = Browser(work)
        browser.open(link)
        browser.picture(os.path.join(out, "1-form.png"))
        check(browser.find("#password") is not None and browser.find("#confirm") is not None, "the link opens the form")
        # Two different passwords are refused on the page itself, and the link still works after.
        browser.type("#password", "new-secret-1")
        browser.type("#confirm", "new-secret-2")
        browser.click("#save")
        check(eventually(lambda: "not the same" in (browser.text("#problem") or "")), "different passwords are refused")
        browser.picture(os.path.join(out, "2-mismatch.png"))
        browser.type("#password", "new-secret-1")
        browser.type("#confirm", "new-secret-1")
        browser.click("#save")
        check(eventually(lambda: browser.text("#done") == "Your password is changed"), "the form is sent and says so")
        browser.picture(os.path.join(out, "3-done.png"))

        status, _ = call(api + "/v1/sessions", "POST", {"email": "ada@example.com", "password": "new-secret-1"})
        check(status == 200, "the new password signs in")
        status, _ = call(api + "/v1/sessions", "POST", {"email": "ada@example.com", "password": "old-secret"})
        check(status == 401, "the old password does not")

        browser.open(link)
        browser.picture(os.path.join(out, "4-used-link.png"))
        check(browser.find("#password") is None and "does not work any more" in (browser.text("#problem") or ""),
              "the link works once")
    finally:
        if browser:
            browser.close()
        server.terminate()
        server.wait(30)
        shutil.rmtree(work, ignore_errors=True)
    if failures:
        print(f"{len(failures)} check(s) failed: {', '.join(failures)}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
