#!/usr/bin/python3
"""The page (build-web/diskset.html) in a real headless Chromium, beside the native programs.

    page_test.py PAGE BIN_DIR DISKS_DIR

The sample disk set goes in as floppy images or folders picked through the page's file inputs,
keys as real key events; what the page shows and writes is compared with the native headless
runs of the same disks: the screen pixel for pixel, drive C byte for byte.
"""
import base64
import functools
import gzip
import http.server
import io
import os
import re
import shutil
import struct
import subprocess
import sys
import tarfile
import tempfile
import threading
import time
import unittest
import zipfile
import zlib

from selenium import webdriver
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

PAGE, BIN, DISKS = (os.path.abspath(p) for p in sys.argv[1:4])
del sys.argv[1:4]
WAIT = 60  # seconds a page may take for one step before the test fails
# The page shows the machine's pixels one to one and nothing blinking, as the native dumps do.
STILL = "?still"


def read_png(path):
    """(width, height, RGB bytes) of an 8-bit RGB or RGBA PNG, as the dumps write them."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    at, idat, width = 8, b"", 0
    while at < len(data):
        length = int.from_bytes(data[at:at + 4], "big")
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, colour = body[8], body[9]
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB(A) PNGs"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        filt, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            if filt == 1:
                line[i] = (line[i] + a) & 255
            elif filt == 2:
                line[i] = (line[i] + b) & 255
            elif filt == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif filt == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    pixels = b"".join(rows)
    if channels == 4:
        pixels = b"".join(pixels[i:i + 3] for i in range(0, len(pixels), 4))
    return width, height, pixels


def letterbox_4_3(width, height):
    w, h = width, width * 3 // 4
    if h > height:
        h = height
        w = h * 4 // 3
    return (width - w) // 2, (height - h) // 2, w, h


def scaling_faults(picture, canvas):
    """The canvas pixels that area sampling of `picture` into the canvas's 4:3 view cannot
    give, the first of each row as (x, y, what it shows): a pixel within one picture pixel shows exactly its colour,
    one across an edge each channel between those it covers, the bars black. Pictures are
    (width, height, RGB bytes)."""
    pw, ph, src = picture
    cw, ch, got = canvas
    vx, vy, vw, vh = letterbox_4_3(cw, ch)
    # The picture pixels under each view column and row: [first, last].
    cols = [(x * pw // vw, ((x + 1) * pw - 1) // vw) for x in range(vw)]
    rows = [(y * ph // vh, ((y + 1) * ph - 1) // vh) for y in range(vh)]
    black = b"\0\0\0"

    @functools.lru_cache(maxsize=None)
    def bounds(r0, r1):
        """The least and the most each channel of each canvas row over picture rows r0-r1."""
        lines = [src[r * pw * 3:(r + 1) * pw * 3] for r in range(r0, r1 + 1)]
        low, high = bytes(map(min, *lines)) if r1 > r0 else lines[0], \
            bytes(map(max, *lines)) if r1 > r0 else lines[0]
        def across(line, pick):
            return b"".join(line[c0 * 3:c0 * 3 + 3] if c0 == c1 else
                            bytes(pick(line[c * 3 + i] for c in range(c0, c1 + 1)) for i in range(3))
                            for c0, c1 in cols)
        left, right = black * vx, black * (cw - vx - vw)
        return left + across(low, min) + right, left + across(high, max) + right

    faults = []
    for y in range(ch):
        shown = got[y * cw * 3:(y + 1) * cw * 3]
        low, high = bounds(*rows[y - vy]) if vy <= y < vy + vh else (black * cw, black * cw)
        if low == high and shown == low:
            continue
        for i, (g, lo, hi) in enumerate(zip(shown, low, high)):
            if not lo <= g <= hi:
                faults.append((i // 3 % cw, y, tuple(shown[i // 3 * 3:i // 3 * 3 + 3])))
                break
    return faults


def tree_of(root):
    """{path: bytes, or None for a directory} of everything below root, paths with '/'."""
    tree = {}
    for folder, dirs, files in os.walk(root):
        for d in dirs:
            tree[os.path.relpath(os.path.join(folder, d), root).replace(os.sep, "/")] = None
        for f in files:
            with open(os.path.join(folder, f), "rb") as source:
                tree[os.path.relpath(os.path.join(folder, f), root).replace(os.sep, "/")] = source.read()
    return tree


def without_empty_folders(tree):
    """The tree as a browser gives a picked folder to a page: its files and the folders above them."""
    kept = {path: data for path, data in tree.items() if data is not None}
    for path in list(kept):
        parts = path.split("/")
        for i in range(1, len(parts)):
            kept["/".join(parts[:i])] = None
    return kept


def zip_of(entries):
    """A .zip of (name, bytes or None for a folder), the names written as they are."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as z:
        for name, data in entries:
            z.writestr(zipfile.ZipInfo(name if data is not None else name + "/"),
                       b"" if data is None else data)
    return out.getvalue()


def zip_bomb(size, name="ZEROS.DAT"):
    """A .zip of one file of `size` zero bytes, deflated (3 GB pack into about 3 MB)."""
    deflate = zlib.compressobj(1, zlib.DEFLATED, -15)
    chunk, packed, crc = bytes(1 << 20), [], 0
    for _ in range(size >> 20):
        packed.append(deflate.compress(chunk))
        crc = zlib.crc32(chunk, crc)
    data = b"".join(packed) + deflate.flush()
    name = name.encode()
    # Written by hand: zipfile would deflate the gigabytes once more.
    local = struct.pack("<IHHHHHIIIHH", 0x04034b50, 20, 0, 8, 0, 0x21, crc, len(data), size,
                        len(name), 0) + name
    central = struct.pack("<IHHHHHHIIIHHHHHII", 0x02014b50, 20, 20, 0, 8, 0, 0x21, crc,
                          len(data), size, len(name), 0, 0, 0, 0, 0x20, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 1, 1, len(central), len(local) + len(data), 0)
    return local + data + central + end


def tree_of_zip(data):
    tree = {}
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        for info in z.infolist():
            if info.is_dir():
                tree[info.filename.rstrip("/")] = None
            else:
                tree[info.filename] = z.read(info)
    return tree


def floppy_image(image, source):
    """A 1.44 MB floppy image holding what the folder `source` holds."""
    subprocess.run(["mkfs.fat", "-C", "--invariant", image, "1440"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["mcopy", "-s", "-i", image] +
                   [os.path.join(source, f) for f in sorted(os.listdir(source))] + ["::/"],
                   check=True, env=dict(os.environ, MTOOLS_SKIP_CHECK="1"))
    return image


class Native:
    """The sample disks as floppy images, and the native headless runs over them."""

    def __init__(self, work):
        self.work = work
        self.images = [floppy_image(os.path.join(work, "DISK%d.IMG" % n),
                                    os.path.join(DISKS, "DISK%d" % n)) for n in (1, 2)]
        self.c = self.install(self.images, "c")
        self.installed = tree_of(self.c)
        # Folders of C: to download on their own: the game's, one deeper, and an empty one.
        self.folders_to_download = [f for f in ("VELK", "VELK/DATA/MAPS", "VELK/SAVE")
                                    if f in self.installed]
        assert len(self.folders_to_download) == 3, sorted(self.installed)
        # setup over a copy of the installed game: its screen, then Right tapped and Enter.
        self.tapped_config = self.setup_config("press Right\n", snap=True)

    def install(self, floppies, c_name, directory=None):
        """Drive C after the installer over `floppies`, in work/c_name, into C:\\VELK or the
        directory typed."""
        c = os.path.join(self.work, c_name)
        os.mkdir(c)
        entry = 'type "%s"\npress Enter\n' % directory if directory else "press Enter\n"
        self.run("install", ["--mount", "A=" + ",".join(floppies), "--mount", "C=" + c],
                 "press Enter\npress Enter\n%ssnap %s\ntype \"y\"\nswap A\npress Enter\n"
                 % (entry, self.path(c_name + "-dialog.png")))
        return c

    def installed_as_picked(self, floppies):
        """The native install over the disks as a browser gives them to a page: a folder's files
        only, without its empty folders."""
        given = tempfile.mkdtemp(dir=self.work, prefix="given")
        disks = []
        for n, path in enumerate(floppies):
            if os.path.isdir(path):
                copy = os.path.join(given, str(n), os.path.basename(path))
                shutil.copytree(path, copy)
                for folder, _, _ in sorted(os.walk(copy), reverse=True):
                    if not os.listdir(folder):
                        os.rmdir(folder)
                path = copy
            disks.append(path)
        return tree_of(self.install(disks, os.path.basename(given) + "-c"))

    def setup_config(self, keys, snap=False):
        """CONFIG.QMB after setup over a fresh copy of the installed game with `keys`."""
        game = tempfile.mkdtemp(dir=self.work, prefix="game")
        os.rmdir(game)
        shutil.copytree(os.path.join(self.c, "VELK"), game)
        self.run("setup", ["--display", "headless", "--mount", "C=" + game],
                 "wait 300ms\n%s%swait 300ms\npress Enter\n" % (
                     "snap %s\n" % self.path("setup.png") if snap else "", keys))
        with open(os.path.join(game, "CONFIG.QMB"), "rb") as f:
            return f.read()

    def path(self, name):
        return os.path.join(self.work, name)

    def run(self, program, options, keys):
        script = self.path(program + ".keys")
        with open(script, "w") as f:
            f.write(keys)
        subprocess.run([os.path.join(BIN, program), "--keys", script] + options, check=True,
                       cwd=self.work, stdout=subprocess.DEVNULL)


class StaticServer:
    """The page's folder over HTTP on a free local port, for what file:// cannot have."""

    def __init__(self, folder):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass
        handler = functools.partial(Quiet, directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.origin = "http://127.0.0.1:%d" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class Page:
    """One headless Chromium with a fresh profile, showing the page."""

    def __init__(self, work, url, device_scale=1):
        self.downloads = tempfile.mkdtemp(dir=work, prefix="downloads")
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless", "--no-sandbox", "--disable-gpu",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--no-first-run", "--window-size=1200,1400",
                     "--force-device-scale-factor=%s" % device_scale,
                     "--user-data-dir=" + tempfile.mkdtemp(dir=work, prefix="profile")):
            options.add_argument(flag)
        options.add_experimental_option("prefs", {
            "download.default_directory": self.downloads, "download.prompt_for_download": False})
        service = Service(executable_path="/usr/bin/chromedriver")
        self.driver = webdriver.Chrome(options=options, service=service)
        self.open(url)

    def memory(self):
        """The resident memory of every process of this browser (found by its profile), in
        bytes: what a page's tab costs the machine, ArrayBuffers and all."""
        profile = self.driver.capabilities["chrome"]["userDataDir"].encode()
        total = 0
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open("/proc/%s/cmdline" % pid, "rb") as f:
                    if profile not in f.read():
                        continue
                with open("/proc/%s/status" % pid) as f:
                    total += next(int(line.split()[1]) * 1024 for line in f
                                  if line.startswith("VmRSS:"))
            except (OSError, StopIteration):
                pass  # a process that ended meanwhile
        return total

    def open(self, url):
        self.driver.get(url)
        self.until(lambda: self.js("return document.body.dataset.ready === '1'"), "the page starts")

    def close(self):
        self.driver.quit()

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def el(self, id_):
        return self.driver.find_element(By.ID, id_)

    def until(self, condition, what, timeout=WAIT, poll=0.05):
        try:
            WebDriverWait(self.driver, timeout, poll_frequency=poll).until(lambda _: condition())
        except Exception:
            raise AssertionError("waited %ds for %s; the page says: %r, output %r" % (
                timeout, what, self.el("message").text, self.el("output").text))

    def pick(self, input_id, path):
        """`path` picked in the file input `input_id`, once the page has read it."""
        picks = self.js("return Number(document.body.dataset.picks || 0)")
        self.el(input_id).send_keys(path)
        if input_id in ("floppies", "floppy-folder"):
            self.until(lambda: self.js("return Number(document.body.dataset.picks || 0)") > picks,
                       "the page to read " + os.path.basename(path))

    def pick_floppies(self, floppies):
        """Each path a disk of drive A, in this order: a folder or an image."""
        for path in floppies:
            self.pick("floppy-folder" if os.path.isdir(path) else "floppies", path)

    def run(self, program, floppies=()):
        self.driver.find_element(By.CSS_SELECTOR, "#program option[value=%s]" % program).click()
        self.pick_floppies(floppies)
        self.js("delete document.body.dataset.exitCode")
        self.el("run").click()

    def settle(self):
        self.until(lambda: self.js("return Module.diskset.settled()"), "the program to take the keys")

    def keys(self, *keys):
        for key in keys:
            ActionChains(self.driver).send_keys_to_element(self.el("screen"), key).perform()
            self.settle()

    def tap_held_key(self, key):
        """A key held down until the program has acted on it, then let go: setup looks at the
        keys held only every two to three timer ticks, so a tap of a fixed length may fall
        between two looks (as on a PC), or be seen by two."""
        frames = self.js("return Module.diskset.frames")
        ActionChains(self.driver).key_down(key).perform()
        self.until(lambda: self.js("return Module.diskset.frames !== arguments[0] || "
                                   "document.body.dataset.exitCode !== undefined", frames),
                   "the program to act on a held key", poll=0.01)
        ActionChains(self.driver).key_up(key).perform()

    def exit_code(self):
        self.until(lambda: self.js("return document.body.dataset.exitCode !== undefined"),
                   "the program to end")
        return int(self.js("return document.body.dataset.exitCode"))

    def canvas(self):
        data = self.js("""
            const c = document.getElementById('screen');
            const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
            let s = '';
            for (let i = 0; i < rgba.length; i += 4)
              s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
            return [c.width, c.height, btoa(s)];""")
        return data[0], data[1], base64.b64decode(data[2])

    def wait_for_picture(self, png):
        want = read_png(png)
        last = [None]

        def same():
            last[0] = self.canvas()
            return last[0] == want
        try:
            self.until(same, "the canvas to show " + os.path.basename(png), timeout=20)
        except AssertionError:
            w, h, got = last[0]
            differing = [i // 3 for i in range(0, min(len(got), len(want[2])), 3)
                         if got[i:i + 3] != want[2][i:i + 3]]
            where = ""
            if differing:
                xs, ys = [i % w for i in differing], [i // w for i in differing]
                where = " in x %d-%d, y %d-%d" % (min(xs), max(xs), min(ys), max(ys))
            raise AssertionError("canvas %dx%d against %dx%d: %d pixels differ%s" % (
                w, h, want[0], want[1], len(differing), where))

    def emulate(self, width, height, touch=False):
        """A viewport of width x height CSS pixels; with `touch`, a phone's: touch is the only
        pointer."""
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": touch})
        if touch:
            self.driver.execute_cdp_cmd("Emulation.setTouchEmulationEnabled",
                                        {"enabled": True, "maxTouchPoints": 5})

    def rect(self, id_):
        """[left, top, right, bottom] of an element in the viewport, and the viewport's size."""
        return self.js("""
            const r = document.getElementById(arguments[0]).getBoundingClientRect();
            return [[r.left, r.top, r.right, r.bottom], [innerWidth, innerHeight]];""", id_)

    def in_view(self, id_):
        (left, top, right, bottom), (width, height) = self.rect(id_)
        return right > left and bottom > top and left >= 0 and top >= 0 and \
            right <= width and bottom <= height

    def touch(self, id_, kind):
        """A finger on (touchStart) or off (touchEnd) the middle of an element."""
        if kind == "touchStart":
            self.js("document.getElementById(arguments[0]).scrollIntoView({block: 'nearest'})", id_)
            (left, top, right, bottom), _ = self.rect(id_)
            self.finger = {"x": (left + right) / 2, "y": (top + bottom) / 2}
        self.driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
            "type": kind, "touchPoints": [self.finger] if kind == "touchStart" else []})

    def tap(self, *ids):
        """Each element tapped; after a key, until the program has taken it (a disk changed
        is no key: the program goes on waiting for one)."""
        for id_ in ids:
            self.touch(id_, "touchStart")
            self.touch(id_, "touchEnd")
            if id_.startswith("key-"):
                self.settle()

    def hold_tapped(self, id_):
        """A key on the screen held until the program has acted on it (see tap_held_key)."""
        frames = self.js("return Module.diskset.frames")
        self.touch(id_, "touchStart")
        self.until(lambda: self.js("return Module.diskset.frames !== arguments[0] || "
                                   "document.body.dataset.exitCode !== undefined", frames),
                   "the program to act on a held key", poll=0.01)
        self.touch(id_, "touchEnd")

    def drop(self, paths):
        """Files and folders dragged from the desktop and dropped in the page."""
        data = {"items": [], "files": paths, "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.driver.execute_cdp_cmd("Input.dispatchDragEvent",
                                        {"type": kind, "x": 200, "y": 300, "data": data})

    def accessible_texts(self):
        """Every name and value in the page's accessibility tree."""
        nodes = self.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        return [(n.get("role", {}).get("value"), n.get(part, {}).get("value"))
                for n in nodes for part in ("name", "value") if n.get(part, {}).get("value")]

    def download_c(self, folder=""):
        """Drive C, or one folder of it ("VELK/SAVE"), as the page's .zip."""
        for name in os.listdir(self.downloads):
            os.remove(os.path.join(self.downloads, name))
        # Given anew each time: Chromium forgets it when a file input has been used.
        self.driver.execute_cdp_cmd("Page.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": self.downloads})
        self.until(lambda: self.js("return Array.from(document.getElementById('download-folder')"
                                   ".options).some((o) => o.value === arguments[0])", folder),
                   "C:'s folder %r to be offered" % folder)
        self.js("document.getElementById('download-folder').value = arguments[0]", folder)
        self.el("download").click()
        target = os.path.join(self.downloads,
                              folder.split("/")[-1] + ".zip" if folder else "drive-c.zip")
        self.until(lambda: os.path.exists(target), "the download of drive C (in %s: %s)" % (
            self.downloads, os.listdir(self.downloads)))
        return open(target, "rb").read()


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.mkdtemp(prefix="page_test")
        cls.native = Native(cls.work)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def page(self, url, device_scale=1):
        page = Page(self.work, url, device_scale)
        self.addCleanup(page.close)
        return page

    def install(self, page, floppies=None):
        page.run("install", self.native.images if floppies is None else floppies)
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        page.wait_for_picture(self.native.path("c-dialog.png"))
        page.keys("y")
        page.el("next-disk").click()
        page.keys(Keys.ENTER)
        return page.exit_code()

    def test_install_then_setup_after_reload_from_file_url(self):
        page = self.page("file://" + PAGE + STILL)
        self.assertEqual(self.install(page), 0)
        self.assertIn("Install OK !!", page.el("output").text)
        installed = page.download_c()
        self.assertEqual(tree_of_zip(installed), self.native.installed)

        # A reload keeps drive C; setup starts in the game's folder.
        page.open("file://" + PAGE + STILL)
        self.assertEqual(page.el("cfolder").get_attribute("value"), "VELK")
        self.setup_tapped(page)

        # The installed game loaded back from its .zip, as one installed elsewhere would be.
        zip_file = os.path.join(self.work, "installed.zip")
        with open(zip_file, "wb") as f:
            f.write(installed)
        page.el("load-zip").send_keys(zip_file)
        page.until(lambda: "is drive C now" in page.el("message").text, "the .zip to be drive C")
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)

        # Speed's Right held a second repeats as a held key does natively. The page runs on the
        # real clock: the native runs take the hold as long as the page's key events measured
        # it, give or take 100 ms of the browser's timing.
        page.run("setup")
        page.wait_for_picture(self.native.path("setup.png"))
        page.el("screen").click()
        page.js("""
            window.heldSince = 0; window.held = 0;
            document.addEventListener('keydown', (e) => {
              if (e.code === 'ArrowRight' && !e.repeat) window.heldSince = performance.now(); }, true);
            document.addEventListener('keyup', (e) => {
              if (e.code === 'ArrowRight') window.held = performance.now() - window.heldSince; }, true);""")
        page.tap_held_key(Keys.ARROW_DOWN)
        ActionChains(page.driver).key_down(Keys.ARROW_RIGHT).pause(1.0).key_up(
            Keys.ARROW_RIGHT).perform()
        page.tap_held_key(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0)
        held = round(page.js("return window.held"))
        natively = {self.native.setup_config("press Down\nwait 300ms\nhold Right %dms\n" % ms)
                    for ms in (held - 100, held, held + 100)}
        tapped = self.native.setup_config("press Down\nwait 300ms\npress Right\n")
        self.assertNotIn(tapped, natively)  # else holding would show nothing
        self.assertIn(tree_of_zip(page.download_c())["VELK/CONFIG.QMB"], natively,
                      "Right held %d ms" % held)

    def setup_tapped(self, page):
        """setup on drive C: Right tapped once, then Enter."""
        page.run("setup")
        page.wait_for_picture(self.native.path("setup.png"))
        page.el("screen").click()
        for key in (Keys.ARROW_RIGHT, Keys.ENTER):
            page.tap_held_key(key)
        self.assertEqual(page.exit_code(), 0)
        self.assertEqual(tree_of_zip(page.download_c())["VELK/CONFIG.QMB"], self.native.tapped_config)

    def test_one_folder_of_c_downloads_under_its_own_name(self):
        page = self.page("file://" + PAGE + STILL)
        native_zip = os.path.join(self.work, "native.zip")
        with open(native_zip, "wb") as f:
            f.write(zip_of(sorted(self.native.installed.items())))
        page.el("load-zip").send_keys(native_zip)
        page.until(lambda: "is drive C now" in page.el("message").text, "the .zip to be drive C")
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)
        for folder in self.native.folders_to_download:
            above = folder.rpartition("/")[0]
            want = {path[len(above) + 1 if above else 0:]: data
                    for path, data in self.native.installed.items()
                    if path == folder or path.startswith(folder + "/")}
            self.assertEqual(tree_of_zip(page.download_c(folder)), want, folder)

    def test_the_installer_from_folders_gives_the_tree_from_images(self):
        disk1, disk2 = (os.path.join(DISKS, "DISK%d" % n) for n in (1, 2))
        # The sample's DISK1 holds an empty folder, which a picked folder lacks: installed from
        # its folder, the game lacks it too, as the native installer's does without it.
        self.assertIn("VELK/SAVE", self.native.installed)
        for floppies, shown in (
                ([disk1, disk2], "Drive A: 1 DISK1 (folder), 2 DISK2 (folder)"),
                ([disk1, self.native.images[1]], "Drive A: 1 DISK1 (folder), 2 DISK2.IMG"),
                ([self.native.images[0], disk2], "Drive A: 1 DISK1.IMG, 2 DISK2 (folder)")):
            with self.subTest(shown):
                page = Page(self.work, "file://" + PAGE + STILL)
                try:
                    page.pick_floppies(floppies)
                    self.assertEqual(page.el("floppy-set").text, shown)
                    self.assertEqual(self.install(page, floppies=[]), 0)
                    self.assertIn("Install OK !!", page.el("output").text)
                    from_folders = self.native.installed_as_picked(floppies)
                    self.assertEqual(tree_of_zip(page.download_c()), from_folders)
                    # ... which is the tree from images but for the empty folder.
                    self.assertEqual(without_empty_folders(from_folders),
                                     without_empty_folders(self.native.installed))
                finally:
                    page.close()

    def test_drive_c_loaded_from_a_folder_runs_setup(self):
        page = self.page("file://" + PAGE + STILL)
        page.el("load-folder").send_keys(self.native.c)
        page.until(lambda: "is drive C now" in page.el("message").text, "the folder to be drive C")
        self.assertEqual(tree_of_zip(page.download_c()), without_empty_folders(self.native.installed))
        self.assertEqual(page.el("cfolder").get_attribute("value"), "VELK")
        self.setup_tapped(page)

    def test_names_that_are_no_dos_names_get_short_ones_and_are_told(self):
        folder = os.path.join(self.work, "Long names")
        os.makedirs(os.path.join(folder, "Game Data"))
        for name, data in (("Read me.txt", b"first"), ("setup.cfg", b"second"),
                           ("Game Data/levels.dat", b"third")):
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)
        page = self.page("file://" + PAGE + STILL)
        page.el("load-folder").send_keys(folder)
        page.until(lambda: "is drive C now" in page.el("message").text, "the folder to be drive C")
        message = page.el("message").text
        for said in ("Game Data is GAMEDA~1", "Read me.txt is README~1.TXT"):
            self.assertIn(said, message)
        self.assertNotIn("setup.cfg", message)  # a DOS name but for case
        self.assertEqual(tree_of_zip(page.download_c()), {
            "README~1.TXT": b"first", "SETUP.CFG": b"second", "GAMEDA~1": None,
            "GAMEDA~1/LEVELS.DAT": b"third"})
        # The same folder as a floppy: added, and the same said of it.
        page.pick_floppies([folder])
        self.assertIn("Long names is disk 1 of drive A. Not DOS names", page.el("message").text)
        self.assertIn("Read me.txt is README~1.TXT", page.el("message").text)

    def test_what_is_no_floppy_folder_or_no_safe_zip_is_refused_by_name(self):
        empty = os.path.join(self.work, "EMPTY")
        os.makedirs(os.path.join(empty, "SUB"))
        large = os.path.join(self.work, "LARGE")
        os.mkdir(large)
        with open(os.path.join(large, "BIG.DAT"), "wb") as f:
            f.write(b"\0" * (2949120 + 1))
        page = self.page("file://" + PAGE + STILL)
        for folder, said in ((empty, "holds no files"),
                             (large, "LARGE holds 2949121 bytes, more than the largest floppy")):
            page.pick_floppies([folder])
            self.assertIn(said, page.el("message").text)
            self.assertEqual(page.el("floppy-set").text, "Drive A: no floppies.")

        # A .zip that would write outside drive C leaves it as it was.
        kept = {"GAME": None, "GAME/A.DAT": b"kept"}
        good = os.path.join(self.work, "good.zip")
        with open(good, "wb") as f:
            f.write(zip_of(kept.items()))
        page.el("load-zip").send_keys(good)
        page.until(lambda: "is drive C now" in page.el("message").text, "good.zip to be drive C")
        for bad, said in (("../X.TXT", "../X.TXT leads outside its folder"),
                          ("GAME/../../X.TXT", "GAME/../../X.TXT leads outside its folder"),
                          ("/ETC/X.TXT", "/ETC/X.TXT is an absolute path"),
                          ("\\X.TXT", "/X.TXT is an absolute path"),
                          ("C:/X.TXT", "C:/X.TXT names a drive")):
            with self.subTest(bad):
                path = os.path.join(self.work, "bad.zip")
                with open(path, "wb") as f:
                    f.write(zip_of([("GAME/B.DAT", b"b"), (bad, b"x")]))
                page.js("document.getElementById('message').textContent = ''")
                page.el("load-zip").send_keys(path)
                page.until(lambda: "bad.zip: " in page.el("message").text, "bad.zip to be refused")
                self.assertEqual(page.el("message").text,
                                 "bad.zip: %s: drive C is as it was." % said)
                self.assertEqual(tree_of_zip(page.download_c()), kept)

    def test_the_screen_fills_the_canvas_device_pixels_crisply_at_4_3(self):
        # At a device scale of 1.5 the canvas is 1440 x 1080 device pixels: the dialog's 720 x
        # 400 pixels go to 2 x 2.7 of them. Every canvas pixel that lies within one of the
        # picture's shows exactly its colour (no smoothing by the browser); one across an edge
        # shows a blend of the pixels it covers, each channel between theirs.
        page = self.page("file://" + PAGE, device_scale=1.5)
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        want = read_png(self.native.path("c-dialog.png"))
        size = page.js("""
            const r = document.getElementById('screen').getBoundingClientRect();
            return [Math.round(r.width * devicePixelRatio), Math.round(r.height * devicePixelRatio)];""")
        self.assertEqual(size, [1440, 1080])
        last = [None]

        def scaled_right():
            last[0] = page.canvas()
            return last[0][:2] == tuple(size) and not scaling_faults(want, last[0])
        try:
            page.until(scaled_right, "the canvas to show the dialog scaled")
        except AssertionError:
            faults = scaling_faults(want, last[0])
            raise AssertionError("canvas %dx%d: %d rows with wrong pixels, the first %s" % (
                last[0][0], last[0][1], len(faults), faults[:5]))

    def test_a_small_storage_quota_fails_the_install_and_keeps_what_it_wrote(self):
        # Which step meets a quota depends on how the browser counts its storage; what must hold
        # whatever the step: the run fails with the line of the step that failed, never "Install
        # OK", and after a reload C: holds what the run wrote before that step, as it wrote it
        # (a file of disk 1 that disk 2 writes again may still be disk 1's). A quota that the
        # install fits in leaves C: whole.
        failure_lines = ("Can't create ", "File open error !", "Write data error !")
        disk1 = {"VELK/" + path: data
                 for path, data in tree_of(os.path.join(DISKS, "DISK1")).items()}
        exits = []
        for quota in (4 * 1024, 16 * 1024, 48 * 1024):
            with self.subTest(quota=quota):
                server = StaticServer(os.path.dirname(PAGE))
                self.addCleanup(server.close)
                url = server.origin + "/" + os.path.basename(PAGE) + STILL
                page = self.page(url)
                page.driver.execute_cdp_cmd("Storage.overrideQuotaForOrigin",
                                            {"origin": server.origin, "quotaSize": quota})
                exits.append(self.install(page))
                output = page.el("output").text
                page.open(url)
                kept = tree_of_zip(page.download_c())
                if exits[-1] == 0:
                    self.assertIn("Install OK !!", output)
                    self.assertEqual(kept, self.native.installed)
                    continue
                self.assertEqual(exits[-1], 1)
                self.assertNotIn("Install OK", output)
                self.assertIn("Install error !!", output)
                failed = [line for line in output.splitlines() if line.startswith(failure_lines)]
                self.assertEqual(len(failed), 1, output)
                self.assertLessEqual(set(kept), set(self.native.installed), failed[0])
                written = {path: (self.native.installed[path], disk1.get(path)) for path in kept}
                cut = [path for path, data in kept.items() if data not in written[path]]
                # The file being written when the quota was met may hold its first blocks.
                self.assertLessEqual(len(cut), 1, cut)
                for path in cut:
                    self.assertTrue(any(whole is not None and whole.startswith(kept[path])
                                        for whole in written[path]), path)
                if failed[0].startswith("Can't create <"):
                    folder = failed[0][len("Can't create <C:\\"):-len("> directory!")]
                    self.assertNotIn(folder.replace("\\", "/"), kept)
        self.assertEqual(exits[0], 1, "4 KB cannot hold the sample install")

    # Keys as a German and a French keyboard send them: the key's place (`code`), and what the
    # layout types with it (`key`, `text`). Shifted keys go with a Shift of their own.
    GERMAN = {"S": ("KeyS", "s"), "P": ("KeyP", "p"), "I": ("KeyI", "i"), "E": ("KeyE", "e"),
              "L": ("KeyL", "l"), "Z": ("KeyY", "z"), "Y": ("KeyZ", "y"),
              "\u00c4": ("Quote", "\u00e4")}
    FRENCH = {"A": ("KeyQ", "a"), "Q": ("KeyA", "q"), "Z": ("KeyW", "z"), "W": ("KeyZ", "w"),
              "M": ("Semicolon", "m"), "V": ("KeyV", "v"), "E": ("KeyE", "e"),
              "L": ("KeyL", "l"), "K": ("KeyK", "k"), "2": ("Digit2", "2", True),
              "Y": ("KeyY", "y")}

    @staticmethod
    def layout_key(page, code, key, shift=False):
        send = lambda event: page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        modifiers = 8 if shift else 0
        if shift:
            send({"type": "rawKeyDown", "code": "ShiftLeft", "key": "Shift", "modifiers": 8})
        down = {"type": "keyDown", "code": code, "key": key, "modifiers": modifiers}
        if len(key) == 1:
            down["text"] = key
        send(down)
        send({"type": "keyUp", "code": code, "key": key, "modifiers": modifiers})
        if shift:
            send({"type": "keyUp", "code": "ShiftLeft", "key": "Shift"})

    def type_directory(self, page, layout, word):
        """The installer's dialog, the directory typed with `layout`'s keys and confirmed with
        the key labelled Y."""
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER)
        page.el("screen").click()
        for letter in word:
            self.layout_key(page, *layout[letter])
        page.settle()
        page.keys(Keys.ENTER)
        self.layout_key(page, *layout["Y"])  # the key labelled Y confirms
        page.settle()

    def test_letters_arrive_as_a_german_or_french_keyboard_types_them(self):
        for layout, word in ((self.GERMAN, "SPIEL"), (self.GERMAN, "ZYZY"),
                             (self.GERMAN, "SP\u00c4L"), (self.FRENCH, "AQZWM"),
                             (self.FRENCH, "VELK2")):
            with self.subTest(word=word):
                page = self.page("file://" + PAGE)
                self.type_directory(page, layout, word)
                page.el("next-disk").click()
                page.keys(Keys.ENTER)
                self.assertEqual(page.exit_code(), 0, page.el("output").text)
                # C:\SP\x84L is made, and named in its letters: SPÄL.
                self.assertIn(word + "/DISK.DSK", tree_of_zip(page.download_c()))

    def test_what_the_program_writes_shows_in_its_letters(self):
        # A file SPÄL on drive C: the directory cannot be made, and the installer says so with
        # the name typed, in code page 437 (8Eh), shown as its letter.
        page = self.page("file://" + PAGE)
        taken = os.path.join(self.work, "taken.zip")
        with open(taken, "wb") as f:
            f.write(zip_of([("SP\u00c4L", b"a file")]))
        page.el("load-zip").send_keys(taken)
        page.until(lambda: "is drive C now" in page.el("message").text, "the .zip to be drive C")
        # Ä with Shift on the key of ä: the message names the directory as typed.
        self.type_directory(page, dict(self.GERMAN, **{"\u00c4": ("Quote", "\u00c4", True)}),
                            "SP\u00c4L")
        self.assertNotEqual(page.exit_code(), 0)
        self.assertIn("Can't create C:\\SP\u00c4L directory!", page.el("output").text)

    def test_ctrl_goes_with_the_letter_the_layout_has_on_the_key(self):
        # Ctrl+Z on a German keyboard is the key at the US Y: 1Ah, which the directory's field
        # takes and the screen shows as the PC draws it (\u2192); Ctrl+Y is 19h (\u2193).
        page = self.page("file://" + PAGE)
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER)
        page.el("screen").click()
        send = lambda event: page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        send({"type": "rawKeyDown", "code": "ControlLeft", "key": "Control", "modifiers": 2})
        for code, key in (self.GERMAN["Z"], self.GERMAN["Y"]):
            send({"type": "rawKeyDown", "code": code, "key": key, "modifiers": 2})
            send({"type": "keyUp", "code": code, "key": key, "modifiers": 2})
        send({"type": "keyUp", "code": "ControlLeft", "key": "Control"})
        page.settle()
        page.until(lambda: "\u2192\u2193" in page.el("screen-rows").get_attribute("textContent"),
                   "Ctrl+Z then Ctrl+Y in the directory's field")
        page.el("power").click()
        self.assertEqual(page.exit_code(), 130)

    def test_an_input_methods_text_reaches_the_program(self):
        # Composed text comes with no key; what code page 437 lacks is not typed, and said.
        page = self.page("file://" + PAGE)
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER)
        page.el("screen").click()
        cdp = page.driver.execute_cdp_cmd
        cdp("Input.imeSetComposition", {"text": "SP\u4e2d", "selectionStart": 3,
                                        "selectionEnd": 3})
        cdp("Input.imeSetComposition", {"text": "SP\u4e2d\u00e4", "selectionStart": 4,
                                        "selectionEnd": 4})
        cdp("Input.insertText", {"text": "SP\u4e2d\u00e4L"})  # the composition ends
        page.settle()
        page.until(lambda: "\u4e2d (U+4E2D) is not in the PC's character set" in
                   page.el("message").text, "the character not typed to be named")
        page.keys(Keys.ENTER)
        self.layout_key(page, *self.GERMAN["Y"])
        page.settle()
        page.el("next-disk").click()
        page.keys(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0, page.el("output").text)
        self.assertIn("SP\u00c4L/DISK.DSK", tree_of_zip(page.download_c()))

    def test_setups_arrows_and_space_from_a_german_or_french_keyboard(self):
        # The arrows and Space as a German and a French keyboard send them (the same `code` and
        # `key` on both), each held until setup has acted on it (see tap_held_key); Space
        # confirms.
        keys = ("ArrowRight", "ArrowDown", "ArrowRight", "ArrowRight", "ArrowDown", "ArrowLeft",
                "ArrowUp")
        natively = self.native.setup_config("".join(
            "press %s\nwait 300ms\n" % k[len("Arrow"):] for k in keys))
        self.assertEqual(natively, b"\x00\x02\x00")  # from 1, 7, 1: each key acted once
        page = self.page("file://" + PAGE + STILL)
        self.install(page)
        page.run("setup")
        page.wait_for_picture(self.native.path("setup.png"))
        page.el("screen").click()
        send = lambda event: page.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
        for code, key in [(k, k) for k in keys] + [("Space", " ")]:
            frames = page.js("return Module.diskset.frames")
            down = {"type": "keyDown", "code": code, "key": key}
            if key == " ":
                down["text"] = key
            send(down)
            page.until(lambda: page.js("return Module.diskset.frames !== arguments[0] || "
                                       "document.body.dataset.exitCode !== undefined", frames),
                       "setup to act on " + code, poll=0.01)
            send({"type": "keyUp", "code": code, "key": key})
        self.assertEqual(page.exit_code(), 0)
        self.assertEqual(tree_of_zip(page.download_c())["VELK/CONFIG.QMB"], natively)

    def test_keyboard_chords_insert_the_next_disk_and_power_off(self):
        # The browser lets Ctrl+] through (it keeps Ctrl+F4): the host chords that start with it.
        page = self.page("file://" + PAGE)
        page.run("install", self.native.images)
        page.until(lambda: "(1/2)" in page.el("drives").text, "disk 1 in drive A")

        def chord(key):
            ActionChains(page.driver).key_down(Keys.CONTROL).send_keys_to_element(
                page.el("screen"), "]").key_up(Keys.CONTROL).perform()
            page.keys(key)
        chord("n")
        page.until(lambda: "(2/2)" in page.el("drives").text, "disk 2 in drive A")
        chord("q")
        self.assertEqual(page.exit_code(), 130)

    def test_a_touch_only_phone_installs_and_sets_up_by_keys_on_the_screen(self):
        # A phone in portrait: no keyboard but the soft one, no pointer but a finger. The keys
        # on the screen lie beside the screen, never over it, and are big enough for a finger.
        page = self.page("file://" + PAGE + STILL)
        page.emulate(390, 844, touch=True)
        page.pick_floppies(self.native.images)
        page.tap("run")
        page.until(lambda: page.in_view("screen") and page.in_view("key-Enter"),
                   "the screen and its keys in view")
        (_, _, _, screen_bottom), _ = page.rect("screen")
        for key in ("key-Escape", "key-F10", "key-ArrowDown", "key-ControlLeft", "type-text"):
            (left, top, right, bottom), (width, _) = page.rect(key)
            self.assertGreaterEqual(top, screen_bottom, key)
            self.assertLessEqual(right, width, key)
            if key != "type-text":
                self.assertGreaterEqual(min(right - left, bottom - top), 44, key)
        # Drives as proposed, then the game's folder typed with the soft keyboard.
        page.tap("key-Enter", "key-Enter")
        page.touch("type-text", "touchStart")
        page.touch("type-text", "touchEnd")
        self.assertTrue(page.js("return document.activeElement.id === 'type-text'"))
        page.driver.execute_cdp_cmd("Input.insertText", {"text": "game"})
        page.settle()
        self.assertEqual(page.el("type-text").get_attribute("value"), "")
        # The one other text field takes nothing while a program runs.
        self.assertFalse(page.el("cfolder").is_enabled())
        page.tap("key-Enter")
        c = self.native.install(self.native.images, "phone-c", directory="game")
        page.wait_for_picture(self.native.path("phone-c-dialog.png"))
        page.tap("key-KeyY", "next-disk", "key-Enter")
        self.assertEqual(page.exit_code(), 0)
        self.assertEqual(tree_of_zip(page.download_c()), tree_of(c))

        # setup in the game's folder, by keys held on the screen, the floppies still in drive
        # A: it starts on C, where it writes its settings.
        self.assertEqual(page.el("cfolder").get_attribute("value"), "GAME")
        page.js("document.getElementById('program').value = 'setup'; "
                "delete document.body.dataset.exitCode")
        page.tap("run")
        page.wait_for_picture(self.native.path("setup.png"))
        for key in ("key-ArrowRight", "key-Enter"):
            page.hold_tapped(key)
        self.assertEqual(page.exit_code(), 0, (page.el("message").text, page.el("output").text))
        self.assertEqual(tree_of_zip(page.download_c())["GAME/CONFIG.QMB"],
                         self.native.tapped_config)

    def test_a_screen_reader_reads_the_dialog_and_the_keyboard_leaves_the_screen(self):
        page = self.page("file://" + PAGE + STILL)
        page.run("install", self.native.images)
        # The cursor's row is findable: the source drive's field, row 14.
        page.until(lambda: page.js("return document.querySelector('#screen-rows "
                                   "li[aria-current]') !== null"), "the cursor's row")
        self.assertEqual(page.js("return Array.from(document.getElementById('screen-rows')"
                                 ".children).findIndex((li) => li.hasAttribute('aria-current'))"), 13)
        self.assertIn("cursor is on row 14", page.el("screen-kind").get_attribute("textContent"))
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        page.wait_for_picture(self.native.path("c-dialog.png"))
        drives = page.el("drives").text
        self.assertIn("(1/2)", drives)
        texts = page.accessible_texts()
        for said in ("Hit <Y> to begin installation", drives):
            self.assertTrue(any(said in text for _, text in texts), said)
        # ... and announced: the drive line and the screen's changed rows are live regions.
        self.assertEqual(page.el("drives").get_attribute("aria-live"), "polite")
        page.until(lambda: "Hit <Y> to begin installation" in
                   page.el("screen-said").get_attribute("textContent"), "the dialog to be said")
        # Every control has a name a reader says.
        nodes = page.driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
        unnamed = [n for n in nodes if n.get("role", {}).get("value") in
                   ("button", "textbox", "combobox", "checkbox", "Canvas", "application")
                   and not n.get("ignored") and not n.get("name", {}).get("value")]
        self.assertEqual(unnamed, [])
        self.assertTrue(any(text == "Download drive C as .zip" for _, text in texts))

        # The shown way out: Ctrl+] then Tab, or Shift+Tab back (round to the page's last
        # control: what lies before the screen waits for the run's end); the program gets none
        # of it (an Esc at the dialog would end the install).
        self.assertIn("Ctrl+] then Tab", page.el("leave-hint").text)
        for shift, goes_to in ((False, "next-disk"), (True, "show-words")):
            page.el("screen").click()
            chord = ActionChains(page.driver).key_down(Keys.CONTROL).send_keys("]").key_up(
                Keys.CONTROL)
            if shift:
                chord = chord.key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT)
            else:
                chord = chord.send_keys(Keys.TAB)
            chord.perform()
            self.assertEqual(page.js("return document.activeElement.id"), goes_to)
        page.el("screen").click()
        page.keys("y")
        page.el("next-disk").click()
        page.keys(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0)
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)

        # setup shows a picture: the reader is told so, and setup's keys.
        page.run("setup")
        page.wait_for_picture(self.native.path("setup.png"))
        self.assertIn("shows a picture", page.el("screen-kind").get_attribute("textContent"))
        self.assertIn("Left and Right change", page.el("screen-kind").get_attribute("textContent"))
        page.el("power").click()
        self.assertEqual(page.exit_code(), 130)

    def test_a_first_visit_at_1280x800_keeps_the_screen_next_disk_and_messages_in_view(self):
        page = self.page("file://" + PAGE + STILL)
        page.emulate(1280, 800)
        # Run without floppies: asked for them, nothing runs.
        page.el("run").click()
        self.assertIn("add them first", page.el("message").text)
        self.assertTrue(page.in_view("message"))
        self.assertEqual(page.js("return Module.diskset.frames"), 0)

        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER, "y")
        # At "Please insert DISK 2": Next disk marked, beside the screen, all in view.
        page.until(lambda: page.js("return document.body.dataset.nextDiskOffered === '1'"),
                   "Next disk to be offered")
        for id_ in ("screen", "next-disk", "next-disk-hint", "drives"):
            self.assertTrue(page.in_view(id_), id_)
        self.assertIn("wanted", page.el("next-disk").get_attribute("class"))
        self.assertIn("Next disk", page.el("next-disk-hint").text)
        page.el("next-disk").click()
        page.until(lambda: page.js("return document.body.dataset.nextDiskOffered === ''"),
                   "Next disk no longer offered with the last disk in")
        page.keys(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0)
        self.assertIn("install ended well", page.el("message").text)
        self.assertTrue(page.in_view("message"))

    def test_two_tabs_run_one_program_on_drive_c_at_a_time(self):
        server = StaticServer(os.path.dirname(PAGE))
        self.addCleanup(server.close)
        url = server.origin + "/" + os.path.basename(PAGE) + STILL
        page = self.page(url)
        first = page.driver.current_window_handle
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        page.wait_for_picture(self.native.path("c-dialog.png"))

        # A second tab during the run: C: is in use there, nothing here writes it, and the run
        # going on is no run that did not finish.
        page.driver.switch_to.new_window("tab")
        second = page.driver.current_window_handle
        page.open(url)
        page.until(lambda: page.el("c-busy").is_displayed(), "C: to be said in use")
        for id_ in ("run", "empty", "load-zip", "load-folder"):
            self.assertFalse(page.el(id_).is_enabled(), id_)
        self.assertNotIn("did not finish", page.el("message").text)

        page.driver.switch_to.window(first)
        page.keys("y")
        page.el("next-disk").click()
        page.keys(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0)
        self.assertNotIn("did not finish", page.el("message").text)

        page.driver.switch_to.window(second)
        page.until(lambda: page.el("empty").is_enabled(), "C: to be free again")
        self.assertFalse(page.el("c-busy").is_displayed())
        self.assertNotIn("did not finish", page.el("message").text)
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)

        # A run broken off by a reload is told of, in the tab that reloads.
        page.driver.switch_to.window(first)
        page.run("install", self.native.images)
        page.keys(Keys.ENTER)
        page.open(url)
        page.until(lambda: "The last run of install did not finish" in page.el("message").text,
                   "the broken-off run to be told of")
        self.assertTrue(page.el("empty").is_enabled())

    def test_disks_dropped_on_the_page_go_into_drive_a_in_order(self):
        # A dropped folder keeps its empty folders, which a picked one loses: installed from
        # the dropped folders, C: is the tree installed from the images.
        disks = [os.path.join(DISKS, "DISK%d" % n) for n in (1, 2)]
        server = StaticServer(os.path.dirname(PAGE))
        self.addCleanup(server.close)
        page = self.page(server.origin + "/" + os.path.basename(PAGE) + STILL)
        page.drop(disks)
        shown = "Drive A: 1 DISK1 (folder), 2 DISK2 (folder)"
        page.until(lambda: page.el("floppy-set").text == shown, "the folders in drive A")
        self.assertEqual(self.install(page, floppies=[]), 0)
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)

        # A page opened from a file takes dropped images; of a folder it says what to do.
        page = self.page("file://" + PAGE + STILL)
        page.drop(self.native.images)
        shown = "Drive A: 1 DISK1.IMG, 2 DISK2.IMG"
        page.until(lambda: page.el("floppy-set").text == shown, "the images in drive A")
        page.drop(disks[:1])
        page.until(lambda: "Pick the folder in step 1" in page.el("message").text,
                   "the dropped folder to be refused with the way round")
        self.assertEqual(page.el("floppy-set").text, shown)

    def test_a_power_off_mid_copy_names_the_file_it_cut_and_its_size(self):
        # One disk with a file of many blocks. Every look at the page's clock finds a frame gone
        # by, so the machine takes the page's events at each block it copies; Power off is
        # pressed once the screen has shown BIG.DAT's copy and 40 blocks more have gone.
        source = tempfile.mkdtemp(dir=self.work, prefix="big")
        files = {"DISK.DSK": b"Tiny\r\n1\r\n1\r\n",
                 "BIG.DAT": bytes(i * 7 % 253 for i in range(400 * 1024 + 17))}
        for name, data in files.items():
            with open(os.path.join(source, name), "wb") as f:
                f.write(data)
        image = floppy_image(os.path.join(self.work, "BIG.IMG"), source)
        page = self.page("file://" + PAGE)
        page.run("install", [image])
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        page.js("""
            const d = Module.diskset, real = performance.now.bind(performance);
            let ahead = 0, blocks = -1;
            performance.now = () => real() + (ahead += 20);
            const screenText = d.screenText, takeEvent = d.takeEvent;
            d.screenText = (lines, ...rest) => {
              if (blocks < 0 && /Write .*BIG\\.DAT/.test(lines)) blocks = 0;
              return screenText(lines, ...rest);
            };
            d.takeEvent = (...args) => {
              if (blocks >= 0 && ++blocks === 40) document.getElementById("power").click();
              return takeEvent(...args);
            };""")
        page.keys("y")
        self.assertEqual(page.exit_code(), 130)
        said = page.el("message").text
        notes = [line for line in said.splitlines() if line.startswith("powered off: ")]
        self.assertEqual(len(notes), 1, said)
        name, size = re.fullmatch(r"powered off: C:\\VELK\\(\S+) left at (\d+) bytes",
                                  notes[0]).groups()
        self.assertIn(name, files, said)
        self.assertTrue(int(size) % 4096 == 0 or int(size) == len(files[name]), said)

    def test_the_page_is_under_a_megabyte_gzipped(self):
        with open(PAGE, "rb") as f:
            self.assertLess(len(zlib.compress(f.read(), 9)), 1 << 20)

    def test_a_file_that_is_no_floppy_image_is_named_before_anything_runs(self):
        # One that only looks like an image when read as one is named when Run inserts it; a
        # file of a kind known is named for it when picked, and does not come to drive A.
        page = self.page("file://" + PAGE)
        junk, notes = os.path.join(self.work, "JUNK.IMG"), os.path.join(self.work, "NOTES.IMG")
        with open(junk, "wb") as f:
            f.write(bytes(range(256)) * 4)
        with open(notes, "wb") as f:
            f.write(b"not a disk" * 100)
        page.run("install", [junk])
        self.assertEqual(page.exit_code(), 2)
        self.assertIn("JUNK.IMG: ", page.el("message").text)
        self.assertEqual(page.js("return Module.diskset.frames"), 0)
        page.el("clear-floppies").click()
        page.pick_floppies([notes])
        self.assertEqual(page.el("message").text,
                         "NOTES.IMG: a text file, not a disk image: no disk added.")
        self.assertEqual(page.el("floppy-set").text, "Drive A: no floppies.")

    def test_archives_of_the_sample_floppies_install_as_its_images_do(self):
        accept = self.page("file://" + PAGE).el("floppies").get_attribute("accept").split(",")
        for form in (".img", ".ima", ".vfd", ".flp", ".dsk", ".144", ".zip", ".gz"):
            self.assertIn(form, accept)
        images = [(os.path.basename(p), open(p, "rb").read()) for p in self.native.images]
        folders = []
        for n in (1, 2):
            for path, data in sorted(tree_of(os.path.join(DISKS, "DISK%d" % n)).items()):
                folders.append(("DISK%d/%s" % (n, path), data))
        gz = []
        for name, data in images:
            gz.append(os.path.join(self.work, name + ".GZ"))
            with open(gz[-1], "wb") as f:
                f.write(gzip.compress(data))
        for what, picks, shown in (
                ("a zip of the images", {"V.ZIP": zip_of(images)}, "Drive A: 1 V.ZIP (archive)"),
                ("a zip of one folder a disk", {"F.ZIP": zip_of(folders)},
                 "Drive A: 1 F.ZIP (archive)"),
                ("one .img.gz a disk", gz, "Drive A: 1 DISK1.IMG.GZ (archive), "
                                           "2 DISK2.IMG.GZ (archive)")):
            with self.subTest(what):
                if isinstance(picks, dict):
                    for name, data in picks.items():
                        with open(os.path.join(self.work, name), "wb") as f:
                            f.write(data)
                    picks = [os.path.join(self.work, name) for name in picks]
                page = Page(self.work, "file://" + PAGE + STILL)
                try:
                    page.pick_floppies(picks)
                    self.assertEqual(page.el("floppy-set").text, shown)
                    self.assertEqual(self.install(page, floppies=[]), 0, page.el("message").text)
                    self.assertIn("Install OK !!", page.el("output").text)
                    self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)
                finally:
                    page.close()

    def test_the_same_folder_picked_again_is_the_next_disk(self):
        # One floppy drive, mounted by the desktop at one place: disk 1 picked, then disk 2 in
        # the same folder.
        floppy = os.path.join(self.work, "FLOPPY")
        page = self.page("file://" + PAGE + STILL)
        for n in (1, 2):
            shutil.rmtree(floppy, ignore_errors=True)
            shutil.copytree(os.path.join(DISKS, "DISK%d" % n), floppy)
            page.pick_floppies([floppy])
        self.assertEqual(page.el("floppy-set").text, "Drive A: 1 FLOPPY (folder), 2 FLOPPY (folder)")
        self.assertEqual(self.install(page, floppies=[]), 0, page.el("message").text)
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed_as_picked(
            [os.path.join(DISKS, "DISK1"), os.path.join(DISKS, "DISK2")]))

    def test_hostile_archives_and_huge_files_are_refused_by_name_with_memory_bounded(self):
        def write(name, data):
            path = os.path.join(self.work, name)
            with open(path, "wb") as f:
                f.write(data)
            return path
        page = self.page("file://" + PAGE + STILL)

        # zip64: 100,000 entries, loaded whole as drive C.
        many = write("MANY.ZIP", zip_of([("D%03d/F%03d.TXT" % (n // 1000, n % 1000), b"%d" % n)
                                         for n in range(100000)]))
        with open(many, "rb") as f:
            self.assertIn(b"PK\x06\x06", f.read())  # the zip64 end of its directory
        page.pick("load-zip", many)
        page.until(lambda: "is drive C now" in page.el("message").text, "MANY.ZIP to be drive C")
        page.until(lambda: page.el("c-summary").text.startswith("100000 files, 488890 bytes."),
                   "drive C to hold the 100,000 files")

        # A bomb of 3 GB, as drive C and as a floppy set: refused by what it declares, and what
        # the browser holds grows by far less than it would unpack to (the benchmark gives the
        # figure; this bound holds on any Chromium).
        bomb = write("BOMB.ZIP", zip_bomb(3 << 30))
        before = page.memory()
        page.pick("load-zip", bomb)
        page.until(lambda: "BOMB.ZIP" in page.el("message").text, "BOMB.ZIP to be refused")
        self.assertEqual(page.el("message").text,
                         "BOMB.ZIP: it unpacks to 3.0 GB (3221225472 bytes), more than drive C "
                         "may hold (512.0 MB (536870912 bytes) and 131072 entries): nothing "
                         "unpacked: drive C is as it was.")
        self.assertLess(page.memory() - before, 1 << 30)
        self.assertTrue(page.el("c-summary").text.startswith("100000 files"))

        huge = os.path.join(self.work, "HUGE.IMG")
        with open(huge, "wb") as f:
            f.truncate(3 << 30)  # sparse: 3 GB that take no room
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
            z.writestr("DISK1.IMG", open(self.native.images[0], "rb").read())
        lying = bytearray(out.getvalue())
        at = lying.rfind(b"PK\x01\x02")
        lying[at + 24:at + 28] = (100).to_bytes(4, "little")  # declares 100 bytes of 1.44 MB
        tar = io.BytesIO()
        with tarfile.open(fileobj=tar, mode="w") as t:
            t.add(self.native.images[0], "DISK1.IMG")
        for path, said in (
                (huge, "HUGE.IMG: 3.0 GB (3221225472 bytes), more than a floppy image holds"),
                (bomb, "BOMB.ZIP: it unpacks to 3.0 GB (3221225472 bytes), more than a floppy set "
                       "may hold (64.0 MB (67108864 bytes) and 65536 entries): nothing unpacked"),
                (write("V.7Z", b"7z\xbc\xaf\x27\x1c" + bytes(100)),
                 "V.7Z: a 7-Zip archive, which the page cannot open; unpack it and pick the images"),
                (write("V.RAR", b"Rar!\x1a\x07\x00" + bytes(100)),
                 "V.RAR: a RAR archive, which the page cannot open; unpack it and pick the images"),
                (write("V.TGZ", gzip.compress(tar.getvalue())),
                 "V.TGZ: a tar archive, which the page cannot open; unpack it and pick the images"),
                (write("OUT.ZIP", zip_of([("../DISK1.IMG", b"x")])),
                 "OUT.ZIP: ../DISK1.IMG leads outside its folder"),
                (write("LYING.ZIP", bytes(lying)),
                 "LYING.ZIP: DISK1.IMG is damaged (its CRC is not the one the archive declares)"),
                (write("EMPTY.IMG", b""), "EMPTY.IMG: 0 bytes, an empty file and no disk image")):
            with self.subTest(os.path.basename(path)):
                page.js("document.getElementById('message').textContent = ''")
                page.pick_floppies([path])
                self.assertEqual(page.el("message").text, said + ": no disk added.")
                self.assertEqual(page.el("floppy-set").text, "Drive A: no floppies.")
        self.assertLess(page.memory() - before, 1 << 30)

    def test_another_tab_cannot_write_drive_c_during_a_run(self):
        # The storage itself refuses the other tab, whatever its page offers or a script does.
        server = StaticServer(os.path.dirname(PAGE))
        self.addCleanup(server.close)
        url = server.origin + "/" + os.path.basename(PAGE) + STILL
        page = self.page(url)
        page.run("install", self.native.images)
        page.keys(Keys.ENTER, Keys.ENTER, Keys.ENTER)
        page.wait_for_picture(self.native.path("c-dialog.png"))
        first = page.driver.current_window_handle
        page.driver.switch_to.new_window("tab")
        page.open(url)
        # Past the page's buttons, straight to its storage.
        self.assertEqual(page.js("return DriveC.put('X.TXT', new Uint8Array(1))"), 0)
        self.assertFalse(page.js("return DriveC.clear()"))
        self.assertFalse(page.js("return DriveC.replace([{path: 'X.TXT', data: new Uint8Array(1)}])"))
        page.driver.switch_to.window(first)
        page.keys("y")
        page.el("next-disk").click()
        page.keys(Keys.ENTER)
        self.assertEqual(page.exit_code(), 0)
        self.assertEqual(tree_of_zip(page.download_c()), self.native.installed)


if __name__ == "__main__":
    unittest.main(verbosity=2)
