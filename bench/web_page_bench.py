#!/usr/bin/python3
"""Figures of the page (build-web/diskset.html) in headless Chromium:

    web_page_bench.py PAGE BIN_DIR DISKS_DIR

page size gzipped; time to the first frame; key to frame; the idle page's CPU beside an empty
page's; the sample install in the page and natively headless.
"""
import gzip
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
import page_test as t  # noqa: E402  (reads PAGE BIN_DIR DISKS_DIR from the command line)


def task_seconds(page):
    metrics = page.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def idle_cpu(page, seconds=5.0):
    page.driver.execute_cdp_cmd("Performance.enable", {})
    before = task_seconds(page)
    time.sleep(seconds)
    return (task_seconds(page) - before) / seconds


def main():
    work = tempfile.mkdtemp(prefix="page_bench")
    try:
        native = t.Native(work)
        print("page: %d bytes, %d gzipped" % (os.path.getsize(t.PAGE),
                                                 len(gzip.compress(open(t.PAGE, "rb").read(), 9))))
        page = t.Page(work, "file://" + t.PAGE)
        # The machine's first picture after Run.
        page.run("install", native.images)
        page.until(lambda: page.js("return Module.diskset.frames > 0"), "the first frame")
        first = page.js("return Module.diskset.firstFrame - Module.diskset.started")
        print("run to first frame: %.0f ms" % first)
        loaded = page.js("return performance.timing.domContentLoadedEventEnd - performance.timing.navigationStart")
        print("page load (DOM ready): %d ms" % loaded)
        page.keys(t.Keys.ENTER, t.Keys.ENTER, t.Keys.ENTER)
        # Key to frame: from the key event to the next picture put on the canvas.
        page.js("""
            window.benchKey = 0; window.benchFrame = 0;
            document.getElementById('screen').addEventListener('keydown',
                () => { window.benchKey = performance.now(); }, true);
            const show = Module.diskset.showPicture;
            Module.diskset.showPicture = (...a) => {
              show(...a); if (!window.benchFrame) window.benchFrame = performance.now(); };""")
        print("idle CPU at the installer's dialog: %.2f%%" % (100 * idle_cpu(page)))
        page.js("window.benchFrame = 0")
        start = time.time()
        page.keys("y")
        print("key to frame: %.1f ms" % page.js("return window.benchFrame - window.benchKey"))
        page.el("next-disk").click()
        page.keys(t.Keys.ENTER)
        page.exit_code()
        print("sample install in the page, from 'y' to the end: %.2f s" % (time.time() - start))
        page.driver.get("data:text/html,<p>empty</p>")
        print("idle CPU of an empty page: %.2f%%" % (100 * idle_cpu(page)))
        page.close()
        # The same dialog with nothing blinking: what the wait for the key itself costs.
        page = t.Page(work, "file://" + t.PAGE + "?still")
        page.run("install", native.images)
        page.keys(t.Keys.ENTER, t.Keys.ENTER, t.Keys.ENTER)
        print("idle CPU at the installer's dialog, nothing blinking (?still): %.2f%%"
              % (100 * idle_cpu(page)))
        page.close()

        c = os.path.join(work, "c2")
        os.mkdir(c)
        start = time.time()
        native.run("install", ["--mount", "A=" + ",".join(native.images), "--mount", "C=" + c],
                   "press Enter\npress Enter\npress Enter\ntype \"y\"\nswap A\npress Enter\n")
        print("sample install natively headless (whole run): %.2f s" % (time.time() - start))
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
