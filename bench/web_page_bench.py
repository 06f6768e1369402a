#!/usr/bin/python3
"""Figures of the page (build-web/diskset.html) in headless Chromium:

    web_page_bench.py PAGE BIN_DIR DISKS_DIR

page size gzipped; time to the first frame; key to frame; the idle page's CPU beside an empty
page's; the sample install in the page and natively headless; setup's idle CPU and how often the
machine wakes at its screen; key to frame in the gallery, the median of 20 keys; pick to first
screen plus the install of a disk of 10,000 small files, in the page and natively; a 3 GB zip
bomb refused as drive C: its time and what the browser's memory grew by.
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
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402


def task_seconds(page):
    metrics = page.driver.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "TaskDuration")


def idle_cpu(page, seconds=5.0):
    page.driver.execute_cdp_cmd("Performance.enable", {})
    before = task_seconds(page)
    time.sleep(seconds)
    return (task_seconds(page) - before) / seconds


def watch_key_to_frame(page):
    """Key to frame: window.benchKey is when the last key went down, window.benchFrame when the
    first picture after the last reset to 0 was put on the canvas."""
    page.js("""
        window.benchKey = 0; window.benchFrame = 0;
        document.addEventListener('keydown',
            () => { window.benchKey = performance.now(); }, true);
        const show = Module.diskset.showPicture;
        Module.diskset.showPicture = (...a) => {
          show(...a); if (!window.benchFrame) window.benchFrame = performance.now(); };""")


def count_sleeps(page):
    """From now on, Module.diskset.sleeps counts the machine's sleeps (each one a wake-up)."""
    page.js("""
        if (!Module.diskset.sleepsCounted) {
          const sleep = Module.diskset.sleep;
          Module.diskset.sleeps = 0;
          Module.diskset.sleep = (ms) => { Module.diskset.sleeps++; return sleep(ms); };
          Module.diskset.sleepsCounted = true;
        }""")


def setup_idle(page, seconds=5.0):
    """setup on drive C, at its screen: CPU and the machine's wake-ups a second."""
    page.run("setup")
    page.until(lambda: page.js("return Module.diskset.frames > 0"), "setup's first frame")
    time.sleep(1)
    count_sleeps(page)
    before = page.js("return Module.diskset.sleeps")
    cpu = idle_cpu(page, seconds)
    wakes = (page.js("return Module.diskset.sleeps") - before) / seconds
    print("idle CPU at setup's screen: %.2f%%, %.1f wake-ups a second" % (100 * cpu, wakes))


def gallery_keys(page, count=20):
    """Key to frame in the gallery's menu bar (Right, Left in turn), each key well apart from the
    last frame: the median and the largest, in ms."""
    page.run("wingallery")
    page.until(lambda: page.js("return Module.diskset.frames > 0"), "the gallery's first frame")
    page.settle()
    watch_key_to_frame(page)
    times = []
    for i in range(count):
        time.sleep(0.1)
        page.js("window.benchFrame = 0")
        ActionChains(page.driver).send_keys_to_element(
            page.el("screen"), t.Keys.ARROW_RIGHT if i % 2 == 0 else t.Keys.ARROW_LEFT).perform()
        page.until(lambda: page.js("return window.benchFrame > 0"), "the key's frame", poll=0.005)
        times.append(page.js("return window.benchFrame - window.benchKey"))
        page.settle()
    times.sort()
    print("key to frame in the gallery, %d keys: median %.1f ms, largest %.1f ms"
          % (count, times[len(times) // 2], times[-1]))


def many_files(work, native, count=10000):
    """Disk 1 of the sample with `count` small files more, in folders of 500; disk 2 as it is."""
    disk1 = os.path.join(work, "MANY", "DISK1")
    shutil.copytree(os.path.join(t.DISKS, "DISK1"), disk1)
    for n in range(count):
        folder = os.path.join(disk1, "MANY%02d" % (n // 500))
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "F%04d.TXT" % (n % 500)), "wb") as f:
            f.write(b"small file %d\r\n" % n)
    return [disk1, os.path.join(t.DISKS, "DISK2")]


def install_many(work, native):
    floppies = many_files(work, native)
    c = os.path.join(work, "many-c")
    os.mkdir(c)
    start = time.time()
    native.run("install", ["--mount", "A=" + ",".join(floppies), "--mount", "C=" + c],
               "press Enter\npress Enter\npress Enter\ntype \"y\"\nswap A\npress Enter\n")
    natively = time.time() - start
    page = t.Page(work, "file://" + t.PAGE + "?still")
    start = time.time()
    page.pick_floppies(floppies)
    picked = time.time()
    page.run("install")
    page.until(lambda: page.js("return Module.diskset.frames > 0"), "the first frame")
    first = time.time()
    page.keys(t.Keys.ENTER, t.Keys.ENTER, t.Keys.ENTER)
    page.keys("y")
    page.el("next-disk").click()
    page.keys(t.Keys.ENTER)
    code = page.exit_code()
    in_page = time.time() - start
    print("  the pick %.2f s, Run to the first screen %.2f s, the install %.2f s"
          % (picked - start, first - picked, time.time() - first))
    page.until(lambda: page.el("c-summary").text[:1] not in ("", "0"), "drive C's summary")
    files = page.el("c-summary").text
    if code != 0:
        print("the install in the page failed: %s %s" % (page.el("message").text,
                                                         page.el("output").text[-400:]))
    page.close()
    print("10,000 small files, pick to the first screen and the install: %.2f s in the page "
          "(exit code %d, C: %s), %.2f s natively headless: %.1fx"
          % (in_page, code, files, natively, in_page / natively))


def bomb(work):
    """A .zip of one 3 GB file of zeros (about 3 MB), loaded as drive C."""
    path = os.path.join(work, "bomb.zip")
    with open(path, "wb") as f:
        f.write(t.zip_bomb(3 << 30))
    page = t.Page(work, "file://" + t.PAGE + "?still")
    before = page.memory()
    start = time.time()
    page.el("load-zip").send_keys(path)
    page.until(lambda: "bomb.zip" in page.el("message").text, "the bomb to be refused")
    took = time.time() - start
    grew = page.memory() - before
    print("3 GB zip bomb (%d bytes) as drive C: refused in %.2f s, the browser's memory %+.0f MB: %s"
          % (os.path.getsize(path), took, grew / 1e6, page.el("message").text))
    page.close()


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
        watch_key_to_frame(page)
        print("idle CPU at the installer's dialog: %.2f%%" % (100 * idle_cpu(page)))
        page.js("window.benchFrame = 0")
        start = time.time()
        page.keys("y")
        print("key to frame: %.1f ms" % page.js("return window.benchFrame - window.benchKey"))
        page.el("next-disk").click()
        page.keys(t.Keys.ENTER)
        page.exit_code()
        print("sample install in the page, from 'y' to the end: %.2f s" % (time.time() - start))
        setup_idle(page)
        page.close()
        page = t.Page(work, "file://" + t.PAGE)
        gallery_keys(page)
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
        install_many(work, native)
        bomb(work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


main()
