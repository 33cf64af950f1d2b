"""End-to-end tests of the browser build in headless Chromium: the page against the headless
harness, the tune's notes, the paintings folder in the browser's storage, the buttons and the
leave question."""
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

sys.path.insert(0, os.path.dirname(__file__))
import browser  # noqa: E402
import png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.environ.get("QD_WEB_SITE", os.path.join(ROOT, "build-web"))
HARNESS = os.environ.get("QD_EXECUTABLE", os.path.join(ROOT, "build", "quilla-dotwork"))
SAMPLE = os.environ.get("QD_SAMPLE", os.path.join(ROOT, "build", "resources", "EYES.QD1"))

# Leave the notice, end the tune, leave the opening picture and close the menu that opens by
# itself: the program is then in Select Area Mode with the Magic Box at the top right.
TO_SELECT_AREA = ["Space", "F1", "F1", "Esc"]
# Take the area, paint, move and paint in another colour-independent pattern.
PAINTING = TO_SELECT_AREA + ["Enter", "Space", "Right", "Right", "Space", "Down", "Down", "Down",
                             "Space", "Left", "Space"]

site = None


def setUpModule():
    global site
    site = browser.Site(SITE)


def tearDownModule():
    site.close()


def harness_run(keys, folder):
    """The headless harness's screen after the same keys, as RGB bytes, painting in folder."""
    # A step in braces ({click X Y}, {drag ...}) goes into the script as it is.
    script = " ".join(k if k.startswith("{") else f'"{k}"' if len(k) == 1 else f"<{k}>"
                      for k in keys) + "\n"
    with tempfile.TemporaryDirectory(prefix="qd-shot-") as shots:
        shot = os.path.join(shots, "screen.png")
        subprocess.run([HARNESS, "--headless", "--keys", "-", "--png", shot], input=script.encode(),
                       cwd=folder, check=True, timeout=60)
        return png.indexed_to_rgb(shot)


def harness_screen(keys):
    with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
        return harness_run(keys, folder)


def differing_pixels(a, b):
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def block_colours(painting):
    """The colour numbers of a painting file's whole-screen block, row by row."""
    width, height = struct.unpack("<HH", painting[7:11])
    strip = (width + 7) // 8
    data = painting[11:]
    colours = bytearray()
    for y in range(height):
        planes = [data[(y * 4 + k) * strip:(y * 4 + k + 1) * strip] for k in range(4)]
        for x in range(width):
            bit = 7 - x % 8
            colours.append(sum(((planes[k][x // 8] >> bit) & 1) << k for k in range(4)))
    return bytes(colours)


def upload(page, path):
    """Gives the page's file input a file, as the user's file chooser would."""
    document = page.devtools.send("DOM.getDocument")
    node = page.devtools.send("DOM.querySelector", nodeId=document["root"]["nodeId"],
                              selector="#upload")
    page.devtools.send("DOM.setFileInputFiles", files=[path], nodeId=node["nodeId"])


class BrowserTestCase(unittest.TestCase):
    profile = None  # a fixed profile folder for the storage tests

    def setUp(self):
        self.browser = browser.Browser(self.profile)
        self.page = self.browser.page()

    def tearDown(self):
        self.page.close()
        self.browser.close()

    def start(self):
        self.page.open(site.url)

    def start_afresh(self):
        """Opens the page again as if for the first time: the unsaved work the page before left
        is forgotten, so that the page opens with its notice instead of the question about it."""
        self.page.evaluate("window.qdPage && (qdPage.unsaved = false)")
        # On a page of the same site without the program, so that no copy is written meanwhile.
        self.page.visit(site.url + "nothing-here")
        self.page.evaluate(FORGET_RECOVERY_COPIES, awaited=True)
        self.assertEqual(self.page.evaluate(RECOVERY_COPIES, awaited=True), 0)
        self.start()

    def type_keys(self, keys):
        for key in keys:
            self.page.type(key)
        self.page.settle()

    def doing(self):
        return self.page.evaluate("document.getElementById('doing').textContent")

    def folder(self):
        return self.page.evaluate("Module.FS.readdir('/paintings').filter(n => n[0] !== '.')")

    def stored_bytes(self, name):
        return stored_bytes(self.page, name)

    def file_bytes(self, name):
        values = self.page.evaluate(f"Array.from(Module.FS.readFile('/paintings/{name}'))")
        return bytes(values)


def stored_bytes(page, name):
    """The file as the browser's storage holds it, or None."""
    values = page.evaluate(
        "new Promise((resolve, reject) => { const open = indexedDB.open('/paintings');"
        " open.onerror = () => reject(open.error); open.onsuccess = () => {"
        " const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')"
        f".get('/paintings/{name}');"
        " get.onsuccess = () => { const c = get.result &&"
        " get.result.contents; resolve(c ? Array.from(new Uint8Array(c.buffer, c.byteOffset,"
        " c.byteLength)) : null); }; get.onerror = () => reject(get.error); }; })",
        awaited=True)
    return None if values is None else bytes(values)


class ScreenTest(BrowserTestCase):
    def test_the_opening_notice_is_the_harness_notice(self):
        self.start()
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen([])), 0)

    def test_the_opening_picture_is_the_harness_picture(self):
        # Exhibit shows the whole painting, the opening picture, without the Magic Box.
        keys = TO_SELECT_AREA + ["Ctrl+E"]
        self.start()
        self.type_keys(keys)
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen(keys)), 0)

    def test_the_picture_has_the_old_monitors_shape(self):
        self.start()
        shape = self.page.evaluate(
            "(() => { const c = document.getElementById('screen');"
            " const r = c.getBoundingClientRect(); return [c.width, c.height, r.width, r.height,"
            " getComputedStyle(c).imageRendering]; })()")
        width, height, shown_width, shown_height, rendering = shape
        self.assertEqual((width, height), (640, 200))
        # 960 x 720 when the page has room for it, in nearest-neighbour pixels.
        self.assertEqual((shown_width, shown_height), (960, 720))
        self.assertEqual(rendering, "pixelated")
        self.page.devtools.send("Emulation.setDeviceMetricsOverride", width=700, height=600,
                                deviceScaleFactor=1, mobile=False)
        shown_width, shown_height = self.page.evaluate(
            "(() => { const r = document.getElementById('screen').getBoundingClientRect();"
            " return [r.width, r.height]; })()")
        self.assertLess(shown_width, 700)
        self.assertAlmostEqual(shown_width / shown_height, 4 / 3, places=2)

    def test_painted_pixels_are_the_harness_pixels_for_the_same_keys(self):
        self.start()
        opening = self.page.canvas_rgb()
        self.type_keys(PAINTING)
        painted = self.page.canvas_rgb()
        expected = harness_screen(PAINTING)
        self.assertEqual(differing_pixels(painted, expected), 0)
        # The keys did paint: the screen is not the notice any more, nor the plain opening.
        self.assertGreater(differing_pixels(painted, opening), 1000)
        self.assertGreater(differing_pixels(painted, harness_screen(PAINTING[:-1])), 0)


# From either mode: the menu, FILES, and in the Files Menu LOAD FILE or SAVE FILE.
LOAD_FILE = ["F1", "Down", "Enter", "Down", "Enter"]
SAVE_FILE = ["F1", "Down", "Enter", "Down", "Down", "Enter"]
NEW_FILE = ["F1", "Down", "Enter", "Enter"]


class PointerTest(BrowserTestCase):
    """The mouse and a finger on the canvas paint what the harness's clicks paint."""

    def test_the_mouse_places_the_box_paints_and_takes_a_colour(self):
        self.start()
        self.type_keys(TO_SELECT_AREA)
        self.page.click_at(100, 100)
        self.page.click_at(600, 150, clicks=1)
        self.page.click_at(600, 150, clicks=2)  # the second click of a double click
        # The canvas is on the left: cells from x 25, rows from y 25. A click paints a cell, a
        # drag a row of cells, a right click takes a cell's colour for the next click.
        self.page.click_at(25 + 4 * 3, 25 + 4 * 2)
        self.page.mouse("mousePressed", 25 + 4 * 10, 25 + 4 * 30, "left", 1, 1)
        for x in range(25 + 4 * 10, 25 + 4 * 20 + 1, 2):
            self.page.mouse("mouseMoved", x, 25 + 4 * 30, "left", 0, 1)
        self.page.mouse("mouseReleased", 25 + 4 * 20, 25 + 4 * 30, "left", 1, 0)
        self.page.click_at(25 + 4 * 40, 25 + 4 * 10, button="right")
        self.page.click_at(25 + 4 * 50, 25 + 4 * 20)
        self.page.settle()
        steps = TO_SELECT_AREA + [
            "{click 100 100}", "{double-click 600 150}", "{click 37 33}",
            "{drag 65 145 105 145}", "{right-click 185 65}", "{click 225 105}"]
        expected = harness_screen(steps)
        shown = self.page.canvas_rgb()
        self.assertEqual(differing_pixels(shown, expected), 0)
        # The clicks did something: not the screen of the last click left out.
        self.assertGreater(differing_pixels(shown, harness_screen(steps[:-1])), 0)
        # The right button does not open the page's menu over the canvas.
        self.assertTrue(self.page.evaluate(
            "!document.getElementById('screen').dispatchEvent("
            "new MouseEvent('contextmenu', {cancelable: true}))"))

    def test_a_finger_taps_drags_and_long_presses(self):
        self.start()
        self.assertEqual(self.page.evaluate(
            "getComputedStyle(document.getElementById('screen')).touchAction"), "none")
        self.type_keys(TO_SELECT_AREA)
        self.page.touch("touchStart", [(600, 150)])
        self.page.touch("touchEnd", [])  # a tap: the box goes there
        self.type_keys(["Enter"])
        self.page.touch("touchStart", [(25 + 4 * 10, 25 + 4 * 30)])
        for x in list(range(25 + 4 * 10 + 3, 25 + 4 * 20, 3)) + [25 + 4 * 20]:
            self.page.touch("touchMove", [(x, 25 + 4 * 30)])
        self.page.touch("touchEnd", [])
        # Held still for half a second: a right click, which takes the cell's colour.
        sent = self.page.evaluate("qdPage.pointerSent")
        self.page.touch("touchStart", [(25 + 4 * 40, 25 + 4 * 10)])
        self.page.wait_for(f"qdPage.pointerSent === {sent + 2}", timeout=5,
                           what="the long press to become a right click")
        self.page.touch("touchEnd", [])
        self.page.touch("touchStart", [(25 + 4 * 50, 25 + 4 * 20)])
        self.page.touch("touchEnd", [])
        self.page.settle()
        steps = TO_SELECT_AREA + ["{click 600 150}", "Enter", "{drag 65 145 105 145}",
                                  "{right-click 185 65}", "{click 225 105}"]
        expected = harness_screen(steps)
        shown = self.page.canvas_rgb()
        self.assertEqual(differing_pixels(shown, expected), 0)
        self.assertGreater(differing_pixels(shown, harness_screen(steps[:-1])), 0)
        self.assertEqual(self.page.evaluate("[window.scrollX, window.scrollY]"), [0, 0])


class SaveAndLoadTest(BrowserTestCase):
    def test_a_saved_painting_survives_a_reload_and_loads_back(self):
        saving = PAINTING + SAVE_FILE + ["m", "i", "n", "e", "Enter"]
        # The second painting in the list (EYES comes first).
        loading = TO_SELECT_AREA + LOAD_FILE + ["Down", "Enter"]
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            shutil.copy(SAMPLE, folder)
            harness_run(saving, folder)
            with open(os.path.join(folder, "mine.QD1"), "rb") as f:
                saved = f.read()
            loaded = harness_run(loading, folder)
        self.start()
        self.type_keys(saving)
        self.assertFalse(self.page.evaluate("qdPage.unsaved"))
        # The storage has the file the harness writes for the same keys.
        self.assertEqual(self.stored_bytes("mine.QD1"), saved)
        self.page.reload()
        self.assertIn("mine.QD1", self.folder())
        self.type_keys(loading)
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), loaded), 0)
        # What came back is the painting, not the opening picture.
        self.assertGreater(differing_pixels(loaded, harness_screen(TO_SELECT_AREA)), 0)


class StatusLineTest(BrowserTestCase):
    def test_the_status_line_says_what_the_program_does_now(self):
        self.start()
        self.assertEqual(self.doing(), "Waiting for your keys · all work is saved")
        self.page.type("Space")
        self.page.wait_for("qdPage.waiting === 'music'", what="the tune")
        self.assertTrue(self.doing().startswith("Playing the tune: any key ends it"))
        self.type_keys(PAINTING[1:])
        self.assertEqual(self.doing(), "Waiting for your keys · the painting has unsaved changes")
        # A button's message lasts until the next key for the program.
        self.page.click("#download-qd1")
        self.page.wait_for("document.getElementById('status').textContent", what="a message")
        self.type_keys(["Left"])
        self.assertEqual(self.page.evaluate("document.getElementById('status').textContent"), "")
        self.type_keys(SAVE_FILE + ["s", "Enter"])
        self.assertEqual(self.doing(), "Waiting for your keys · all work is saved")


class EndTest(BrowserTestCase):
    def test_after_the_exit_note_the_page_starts_the_program_again(self):
        self.start()
        # Quit, yes, and a key for each page of the exit note.
        leaving = TO_SELECT_AREA + ["Ctrl+Q", "y", "Space", "Space"]
        for key in leaving:
            self.page.type(key)
        self.page.wait_for("qdPage.waiting === 'ended'", what="the end of the program")
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen(leaving)), 0)
        self.assertTrue(self.page.evaluate(
            "document.getElementById('ended').classList.contains('shown')"))
        self.assertFalse(self.page.evaluate("qdPage.unsaved"))
        buttons = ("['download-qd1', 'download-png', 'png-size']"
                   ".map(id => document.getElementById(id).disabled)")
        self.assertEqual(self.page.evaluate(buttons), [True, True, True])
        self.assertEqual(self.doing(), "The program has ended: Start again runs it anew")
        self.page.click("#restart")
        self.page.wait_for("qdPage.waiting === 'key'", what="the program to start again")
        self.assertEqual(self.page.evaluate(buttons), [False, False, False])
        self.assertFalse(self.page.evaluate(
            "document.getElementById('ended').classList.contains('shown')"))
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen([])), 0)


class TuneTest(BrowserTestCase):
    def test_the_opening_tune_is_scheduled_with_its_durations(self):
        self.start()
        # No sound before the user has pressed a key.
        self.assertEqual(self.page.evaluate("[qdPage.audio, qdPage.toneLog.length]"), [None, 0])
        self.page.type("Space")
        # The first two phrases: G1 G1 F2 G1 G1 F2 G1 G1 F2 G1 G1, F2 G1 G1 F2 G1 F2 G2 G1 G1 F2.
        g1, f2, g2 = 196, 349, 392
        expected = [g1, g1, f2, g1, g1, f2, g1, g1, f2, g1, g1,
                    f2, g1, g1, f2, g1, f2, g2, g1, g1, f2]
        self.page.wait_for(f"qdPage.toneLog.length >= {len(expected)}", timeout=10,
                           what="the first two phrases of the tune")
        tones = self.page.evaluate(f"qdPage.toneLog.slice(0, {len(expected)})")
        self.assertEqual([t["frequency"] for t in tones], expected)
        self.assertTrue(all(t["clock"] == "audio" for t in tones), "the tune was not heard")
        for t in tones:
            # Tempo 120, sixteenths, staccato: 0.09375 s sounding, 0.03125 s silent.
            self.assertAlmostEqual(t["sound"], 0.09375, places=9)
            self.assertAlmostEqual(t["silent"], 0.03125, places=9)
        # Each note starts as the one before ends, across the two music strings too.
        for before, after in zip(tones, tones[1:]):
            self.assertAlmostEqual(after["start"], before["start"] + 0.125, places=6)
        self.assertEqual(self.page.evaluate("qdPage.audio.state"), "running")


class FolderTest(BrowserTestCase):
    def test_the_sample_painting_is_there_on_first_start(self):
        self.start()
        self.assertIn("EYES.QD1", self.folder())
        with open(SAMPLE, "rb") as sample:
            expected = sample.read()
        self.assertEqual(self.file_bytes("EYES.QD1"), expected)
        # The program has had it stored, and the storage holds the same bytes.
        self.assertEqual(self.stored_bytes("EYES.QD1"), expected)

    def test_a_store_the_browser_refuses_says_why(self):
        self.start()
        reason = self.page.evaluate(
            "Module.FS.filesystems.IDBFS.getDB = (name, callback) =>"
            " callback(new DOMException('full', 'QuotaExceededError'));"
            " qdPage.persist('/paintings/EYES.QD1').then((length) =>"
            " length > 0 ? qdPage.takeMessage() : '')", awaited=True)
        self.assertEqual(reason, "Cannot write EYES.QD1: The browser's storage is full.")

    def test_two_tabs_keep_each_others_paintings(self):
        self.start()
        other = self.browser.new_page()
        try:
            other.open(site.url)
            add = ("qdPage.addPainting('{}.qd1', Module.FS.readFile('/paintings/EYES.QD1'))")
            self.assertTrue(self.page.evaluate(add.format("first"), awaited=True))
            # The second tab's folder in memory has not seen FIRST.QD1; its own store keeps it.
            self.assertTrue(other.evaluate(add.format("second"), awaited=True))
        finally:
            other.close()
        self.page.reload()
        self.assertTrue({"FIRST.QD1", "SECOND.QD1"} <= set(self.folder()))

    def test_saves_and_uploads_in_two_tabs_keep_each_others_paintings(self):
        # Tab B is open first, so its folder in memory has never seen what A stores.
        other = self.browser.new_page()
        try:
            other.open(site.url)
            self.start()
            save_as = lambda page, name: [page.type(k) for k in
                                          TO_SELECT_AREA + SAVE_FILE + list(name) + ["Enter"]]
            save_as(self.page, "alpha")
            self.page.settle()
            save_as(other, "beta")
            other.settle()
            with tempfile.TemporaryDirectory(prefix="qd-upload-") as folder:
                path = os.path.join(folder, "gamma.qd1")
                shutil.copy(SAMPLE, path)
                upload(self.page, path)
                self.page.wait_for("document.getElementById('status').textContent"
                                   ".includes('GAMMA.QD1 is in')", what="GAMMA.QD1 added")
            # B saves again after A's upload, and A again after B.
            for key in SAVE_FILE:
                other.type(key)
            other.settle()
            for key in SAVE_FILE:
                self.page.type(key)
            self.page.settle()
            # What A stored shows in B's Load listing, read from the storage.
            for key in LOAD_FILE:
                other.type(key)
            other.settle()
            listing = other.canvas_rgb()
        finally:
            other.close()
        self.page.reload()
        self.assertTrue({"alpha.QD1", "beta.QD1", "GAMMA.QD1"} <= set(self.folder()),
                        self.folder())
        for name in ["alpha.QD1", "beta.QD1", "GAMMA.QD1"]:
            self.assertIsNotNone(self.stored_bytes(name), name)
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            for name in ["alpha.QD1", "beta.QD1", "GAMMA.QD1", "EYES.QD1"]:
                shutil.copy(SAMPLE, os.path.join(folder, name))
            expected = harness_run(TO_SELECT_AREA + LOAD_FILE, folder)
        self.assertEqual(differing_pixels(listing, expected), 0)

    def upload(self, path):
        upload(self.page, path)

    def test_a_png_upload_is_imported_exactly_refused_or_mapped_with_consent(self):
        self.start()
        with tempfile.TemporaryDirectory(prefix="qd-upload-") as folder:
            with open(SAMPLE, "rb") as sample:
                painting = sample.read()
            shutil.copy(SAMPLE, os.path.join(folder, "EYES.QD1"))
            subprocess.run([HARNESS, "--export", "EYES.QD1", "eyes.png", "--scale", "2"],
                           cwd=folder, check=True)
            # The same picture with two pixels of a colour of its own.
            rgb = bytearray(png.indexed_to_rgb(os.path.join(folder, "eyes.png")))
            for x, y in [(5, 7), (300, 900)]:
                rgb[(y * 1280 + x) * 3:(y * 1280 + x) * 3 + 3] = b"\x12\x34\x56"
            with open(os.path.join(folder, "odd.png"), "wb") as f:
                f.write(png.rgb_png(1280, 960, bytes(rgb)))
            with open(os.path.join(folder, "wide.png"), "wb") as f:
                f.write(png.rgb_png(641, 200, bytes(641 * 200 * 3)))
            status = "document.getElementById('status').textContent"
            cases = [("eyes.png", None, "EYES2.QD1", "is in your paintings folder"),
                     ("wide.png", None, None, "641 x 200"),
                     ("odd.png", False, None,
                      "2 pixels are not of the 16 colours, the first at (5, 7) in #123456"),
                     ("odd.png", True, "ODD.QD1",
                      "1 pixel of the painting took the nearest of the 16 colours")]
            for upload_name, consent, stored, said in cases:
                with self.subTest(upload=upload_name, consent=consent):
                    source = os.path.join(folder, upload_name)
                    if stored == "EYES2.QD1":
                        source = os.path.join(folder, "eyes2.png")
                        shutil.copy(os.path.join(folder, "eyes.png"), source)
                    self.page.evaluate(f"{status} = ''; qdPage.asked = [];"
                                       " qdPage.ask = (q) => { qdPage.asked.push(q);"
                                       f" return {json.dumps(bool(consent))}; }}")
                    self.upload(source)
                    text = self.page.wait_for(f"{status} && {status}", what=upload_name)
                    self.assertIn(said, text)
                    self.assertEqual(len(self.page.evaluate("qdPage.asked")),
                                     0 if consent is None else 1)
                    if stored:
                        self.assertIsNotNone(self.stored_bytes(stored))
                    else:
                        self.assertNotIn("WIDE.QD1", self.folder())
                        self.assertNotIn("ODD.QD1", self.folder())
        # The export of a painting comes back byte for byte; the mapped one has its one pixel
        # sampled from the odd ones (the other lies between the samples) in its nearest colour.
        self.assertTrue(self.stored_bytes("EYES2.QD1") == painting, "EYES2.QD1 is not EYES.QD1")
        mapped = block_colours(self.stored_bytes("ODD.QD1"))
        original = block_colours(painting)
        changed = [i for i in range(len(original)) if mapped[i] != original[i]]
        self.assertEqual(len(changed), 1)

    def test_a_broken_upload_is_refused_and_a_painting_is_added(self):
        self.start()
        with tempfile.TemporaryDirectory(prefix="qd-upload-") as folder:
            with open(SAMPLE, "rb") as sample:
                good = sample.read()
            cases = [("SHORT.QD1", good[:-1], "64,010 bytes long"),
                     ("NOTAPIC.QD1", b"P" + good[1:], "begins with the byte 50"),
                     ("NARROW.QD1", good[:7] + struct.pack("<H", 320) + good[9:], "320 x 200")]
            for name, content, reason in cases:
                path = os.path.join(folder, name)
                with open(path, "wb") as f:
                    f.write(content)
                self.upload(path)
                status = self.page.wait_for(
                    "document.getElementById('status').textContent.includes('not added') && "
                    "document.getElementById('status').textContent", what=f"{name} refused")
                self.assertIn(reason, status)
                self.assertNotIn(name, self.folder())
                self.page.evaluate("document.getElementById('status').textContent = ''")
            path = os.path.join(folder, "my eyes.qd1")
            with open(path, "wb") as f:
                f.write(good)
            self.upload(path)
            self.page.wait_for("document.getElementById('status').textContent"
                               ".includes('is in your paintings folder')", what="MYEYES.QD1 added")
        self.assertEqual(self.file_bytes("MYEYES.QD1"), good)
        # It is in the browser's storage: after a reload it is still there.
        self.page.reload()
        self.assertIn("MYEYES.QD1", self.folder())


class GalleryTest(BrowserTestCase):
    def gallery(self, expected):
        """Waits until the gallery lists these names, in this order; returns its rows."""
        try:
            self.page.wait_for("JSON.stringify(qdPage.gallery) === "
                               f"{json.dumps(json.dumps(expected, separators=(',', ':')))}", timeout=10)
        except TimeoutError:
            self.fail(f"the gallery lists {self.page.evaluate('qdPage.gallery')}, not {expected}")
        return self.page.evaluate(
            "Array.from(document.querySelectorAll('#gallery-list li')).map(r => {"
            " const c = r.querySelector('canvas'); const d = c.getContext('2d')"
            ".getImageData(0, 0, c.width, c.height).data; const colours = new Set();"
            " for (let i = 0; i < d.length; i += 4) colours.add(d[i] << 16 | d[i + 1] << 8 | d[i + 2]);"
            " return [r.querySelector('.name').textContent, r.querySelector('.facts').textContent,"
            " c.width / c.height, colours.size]; })")

    def press_in_row(self, name, label):
        self.page.click(f"#gallery-list li[data-name='{name}'] button[aria-label='{label} {name}']")

    def test_the_gallery_follows_saves_uploads_and_deletes(self):
        self.start()
        self.page.evaluate("qdPage.ask = () => true")
        rows = self.gallery(["EYES.QD1"])
        self.assertIn("64,011 bytes", rows[0][1])
        self.type_keys(PAINTING + SAVE_FILE + ["m", "i", "n", "e", "Enter"])
        # Newest first, each with its size, when it was stored and a 4:3 picture of it.
        rows = self.gallery(["mine.QD1", "EYES.QD1"])
        for name, facts, shape, colours in rows:
            self.assertIn("64,011 bytes", facts)
            self.assertAlmostEqual(shape, 4 / 3)
            self.assertGreater(colours, 4, name)
        with tempfile.TemporaryDirectory(prefix="qd-upload-") as folder:
            path = os.path.join(folder, "added.qd1")
            shutil.copy(SAMPLE, path)
            self.upload_file(path)
            self.gallery(["ADDED.QD1", "mine.QD1", "EYES.QD1"])
        # A row's downloads are the stored painting and its picture.
        self.press_in_row("mine.QD1", ".QD1")
        self.page.wait_for("qdPage.lastDownloadName === 'mine.QD1'", what="the row's download")
        self.assertTrue(bytes(self.page.evaluate("Array.from(qdPage.lastDownload)")) ==
                        self.stored_bytes("mine.QD1"), "not the stored painting")
        self.press_in_row("mine.QD1", "PNG")
        self.page.wait_for("qdPage.lastDownloadName === 'mine.PNG'", what="the row's picture")
        # Deleting asks first; No keeps the painting.
        self.page.evaluate("qdPage.ask = (q) => { qdPage.asked = q; return false; }")
        self.press_in_row("mine.QD1", "Delete")
        self.page.wait_for("qdPage.asked", what="the question")
        self.assertIn("mine.QD1", self.page.evaluate("qdPage.asked"))
        self.assertIsNotNone(self.stored_bytes("mine.QD1"))
        self.page.evaluate("qdPage.ask = () => true")
        self.press_in_row("mine.QD1", "Delete")
        self.gallery(["ADDED.QD1", "EYES.QD1"])
        self.assertIsNone(self.stored_bytes("mine.QD1"))
        # The program's Load lists the storage as the gallery does: mine.QD1 is gone there too.
        self.type_keys(["Esc", "Ctrl+A"] + LOAD_FILE)
        def listing_box(rgb):  # text rows 3 to 18, columns 5 to 76
            return b"".join(rgb[(y * 640 + 32) * 3:(y * 640 + 608) * 3] for y in range(16, 144))
        listings = []
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            for names in [["ADDED.QD1", "EYES.QD1", "mine.QD1"], ["ADDED.QD1", "EYES.QD1"]]:
                for name in os.listdir(folder):
                    os.remove(os.path.join(folder, name))
                for name in names:
                    shutil.copy(SAMPLE, os.path.join(folder, name))
                listings.append(listing_box(harness_run(TO_SELECT_AREA + LOAD_FILE, folder)))
        self.assertNotEqual(listings[0], listings[1])
        self.assertTrue(listing_box(self.page.canvas_rgb()) == listings[1],
                        "Load lists another folder than the gallery")
        # The sample goes like any painting, and a reload does not bring it back.
        self.page.type("Esc")
        self.press_in_row("EYES.QD1", "Delete")
        self.gallery(["ADDED.QD1"])
        self.page.evaluate("qdPage.unsaved = false")
        self.page.reload()
        self.gallery(["ADDED.QD1"])
        self.assertNotIn("EYES.QD1", self.folder())

    def upload_file(self, path):
        upload(self.page, path)


class OfflineTest(unittest.TestCase):
    CACHED = ["index.html", "page.js", "app.js", "app.wasm", "manifest.webmanifest",
              "quilla-dotwork-32.png", "quilla-dotwork-192.png", "quilla-dotwork-512.png"]

    def setUp(self):
        # A server of its own, to be stopped.
        self.site = browser.Site(SITE)
        self.browser = browser.Browser()
        self.page = self.browser.page()

    def tearDown(self):
        self.page.close()
        self.browser.close()
        self.site.close()

    def served(self, name):
        with urllib.request.urlopen(self.site.url + name) as answer:
            return answer.headers.get_content_type(), answer.read()

    def test_the_icon_and_the_manifest_are_served(self):
        kind, data = self.served("manifest.webmanifest")
        self.assertEqual(kind, "application/manifest+json")
        manifest = json.loads(data)
        self.assertEqual(manifest["name"], "Quilla-Dotwork")
        self.assertEqual(manifest["display"], "standalone")
        for icon in manifest["icons"] + [{"src": "quilla-dotwork-32.png", "sizes": "32x32"}]:
            kind, data = self.served(icon["src"])
            self.assertEqual(kind, "image/png")
            width, height = struct.unpack(">II", png.chunks(data)[b"IHDR"][0][:8])
            self.assertEqual(f"{width}x{height}", icon["sizes"])
        self.assertEqual(sorted(i["sizes"] for i in manifest["icons"]), ["192x192", "512x512"])
        self.page.open(self.site.url)
        favicon = self.page.evaluate("document.querySelector('link[rel=icon]').href")
        self.assertEqual(favicon, self.site.url + "quilla-dotwork-32.png")
        self.assertEqual(self.page.evaluate("document.querySelector('link[rel=manifest]').href"),
                         self.site.url + "manifest.webmanifest")

    def test_a_new_build_replaces_the_cached_one_on_the_next_visit(self):
        with tempfile.TemporaryDirectory(prefix="qd-site-") as copy:
            for name in self.CACHED:
                shutil.copy(os.path.join(SITE, name), copy)
            shutil.copy(os.path.join(SITE, "sw.js"), copy)
            served = browser.Site(copy)
            try:
                self.page.open(served.url)
                self.page.wait_for("!!navigator.serviceWorker.controller", what="the service worker")
                first = self.page.evaluate("caches.keys()", awaited=True)
                # The next build: another page.js, and the service worker made for it.
                with open(os.path.join(copy, "page.js"), "a") as f:
                    f.write("\nwindow.qdNextBuild = true;\n")
                subprocess.run(["cmake", f"-DSITE={copy}",
                                f"-DTEMPLATE={ROOT}/platform/web/service_worker.js", "-P",
                                f"{ROOT}/platform/web/service_worker.cmake"], check=True)
                self.page.open(served.url)
                # The browser looks for a new service worker as the page opens; it takes its
                # files and drops the old cache.
                deadline = time.monotonic() + 30
                while True:
                    caches = self.page.evaluate("caches.keys()", awaited=True)
                    if len(caches) == 1 and caches != first:
                        break
                    self.assertLess(time.monotonic(), deadline, f"the caches are {caches}")
                    time.sleep(0.05)
                self.assertIsNone(self.page.evaluate("window.qdNextBuild || null"))
                self.page.open(served.url)
                self.assertTrue(self.page.evaluate("window.qdNextBuild || false"))
            finally:
                served.close()

    def test_the_page_starts_with_its_paintings_when_the_server_is_gone(self):
        self.page.open(self.site.url)
        self.page.wait_for("!!navigator.serviceWorker.controller", what="the service worker")
        for key in PAINTING + SAVE_FILE + ["k", "e", "p", "t", "Enter"]:
            self.page.type(key)
        self.page.settle()
        # The cache is named after this build's files.
        hashes = ""
        for name in self.CACHED:
            with open(os.path.join(SITE, name), "rb") as f:
                hashes += hashlib.sha256(f.read()).hexdigest()
        version = hashlib.sha256(hashes.encode()).hexdigest()[:16]
        self.assertEqual(self.page.evaluate("caches.keys()", awaited=True),
                         ["quilla-dotwork-" + version])
        url = self.site.url
        self.site.close()
        self.page.open(url)
        self.assertTrue({"EYES.QD1", "kept.QD1"} <= set(
            self.page.evaluate("Module.FS.readdir('/paintings')")))
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen([])), 0)


class StorageAcrossRestartsTest(unittest.TestCase):
    def test_the_folder_survives_a_browser_restart(self):
        with tempfile.TemporaryDirectory(prefix="qd-profile-") as profile:
            first = browser.Browser(profile)
            try:
                page = first.page()
                page.open(site.url)
                page.evaluate("qdPage.addPainting('kept.qd1', Module.FS.readFile("
                              "'/paintings/EYES.QD1'))", awaited=True)
                page.close()
            finally:
                first.close()
            second = browser.Browser(profile)
            try:
                page = second.page()
                page.open(site.url)
                names = page.evaluate("Module.FS.readdir('/paintings')")
                page.close()
            finally:
                second.close()
        self.assertIn("KEPT.QD1", names)


class FullStorageTest(unittest.TestCase):
    """The browser's profile on a small file system of its own, filled up before a save."""

    def setUp(self):
        self.mount = tempfile.mkdtemp(prefix="qd-full-")
        if os.geteuid() != 0:
            os.rmdir(self.mount)
            self.skipTest("mounting a small tmpfs for the profile needs root")
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=96m", "tmpfs", self.mount],
                                 capture_output=True, text=True)
        if mounted.returncode != 0:
            os.rmdir(self.mount)
            self.skipTest("cannot mount a tmpfs: " + mounted.stderr.strip())
        self.browser = browser.Browser(os.path.join(self.mount, "profile"))
        self.page = self.browser.page()

    def tearDown(self):
        self.page.close()
        self.browser.close()
        subprocess.run(["umount", "-l", self.mount], check=False)
        os.rmdir(self.mount)

    def fill_up(self):
        filler = os.path.join(self.mount, "filler")
        # Unbuffered, so that the full file system fails a write and not the close.
        with open(filler, "wb", buffering=0) as f:
            try:
                while True:
                    f.write(b"\0" * 65536)
                    f.flush()
            except OSError:
                pass
        return filler

    def test_a_save_into_full_storage_fails_and_the_program_goes_on(self):
        saving = PAINTING + SAVE_FILE + ["f", "u", "l", "l", "Enter"]
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            harness_run(saving, folder)
            with open(os.path.join(folder, "full.QD1"), "rb") as f:
                saved = f.read()
        self.page.open(site.url)
        filler = self.fill_up()
        # The recovery copy cannot be kept either: the page says so, and the program goes on.
        for key in PAINTING:
            self.page.type(key)
        self.page.settle()
        self.page.wait_for("document.getElementById('status').textContent === 'The unsaved work "
                           "has no recovery copy: The browser\\'s storage is full.'",
                           what="the word that the work has no recovery copy")
        for key in saving[len(PAINTING):]:
            self.page.type(key)
        # The notice stays until a key: the program is waiting for one, not stuck in the storage.
        self.page.settle()
        self.assertEqual(self.page.evaluate("qdPage.storageRefusals"),
                         ["Cannot write full.QD1: The browser's storage is full."])
        self.page.type("Space")
        self.page.settle()
        self.page.evaluate("qdPage.storageRefusals.length = 0")
        self.assertTrue(self.page.evaluate("qdPage.unsaved"))
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen(PAINTING)), 0)
        # With room again the storage has nothing of the failed save, and the same Save stores
        # the painting the harness writes.
        os.remove(filler)
        self.assertIsNone(stored_bytes(self.page, "full.QD1"))
        for key in SAVE_FILE:
            self.page.type(key)
        self.page.settle()
        self.assertEqual(self.page.evaluate("qdPage.storageRefusals"), [])
        self.assertFalse(self.page.evaluate("qdPage.unsaved"))
        self.assertEqual(stored_bytes(self.page, "full.QD1"), saved)


class ButtonsTest(BrowserTestCase):
    def test_the_browser_saves_the_download_as_untitled_qd1(self):
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            harness_run(PAINTING + SAVE_FILE + ["x", "Enter"], folder)
            with open(os.path.join(folder, "x.QD1"), "rb") as f:
                saved = f.read()
        with tempfile.TemporaryDirectory(prefix="qd-download-") as downloads:
            self.page.devtools.send("Browser.setDownloadBehavior", behavior="allow",
                                    downloadPath=downloads)
            self.start()
            self.type_keys(PAINTING)
            self.page.devtools.events.clear()
            self.page.click("#download-qd1")
            target = os.path.join(downloads, "UNTITLED.QD1")
            deadline = time.monotonic() + 20
            while not (os.path.exists(target) and os.path.getsize(target) == len(saved)):
                self.assertLess(time.monotonic(), deadline, f"no download: {os.listdir(downloads)}")
                time.sleep(0.05)
            with open(target, "rb") as f:
                self.assertTrue(f.read() == saved, "the download is not the saved painting")

    def download(self, button, size="0"):
        """Clicks a download button; returns the name and the bytes the page downloaded."""
        self.page.evaluate("qdPage.lastDownload = null; "
                           f"document.getElementById('png-size').value = '{size}'")
        self.page.click(button)
        self.page.wait_for("qdPage.lastDownload", what="the download")
        name, values = self.page.evaluate("[qdPage.lastDownloadName, "
                                          "Array.from(qdPage.lastDownload)]")
        return name, bytes(values)

    def test_the_download_is_the_painting_a_save_writes_now(self):
        # From Paint Mode and from Select Area Mode (Ctrl+A), with the overlay of the mode, a
        # menu, the Files Menu, the palette, the name prompt, the help, the tint preview, the
        # listing of Load and the canvas colours of New up.
        files = ["F1", "Down", "Enter"]
        bases = {"paint": PAINTING, "select": PAINTING + ["Ctrl+A"]}
        cases = [("paint", []), ("paint", ["F1"]), ("paint", files), ("paint", ["Ctrl+S"]),
                 ("paint", SAVE_FILE), ("select", []), ("select", ["F1"]), ("select", files),
                 ("select", SAVE_FILE + ["a"]), ("select", ["F1", "Enter"]),
                 ("paint", ["F1", "Enter"]), ("select", ["Ctrl+T", "Up"]),
                 ("select", LOAD_FILE + ["n"]), ("paint", LOAD_FILE + ["n"]),
                 ("select", NEW_FILE + ["n"])]
        expected = {}
        for base, keys in bases.items():
            with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
                harness_run(keys + SAVE_FILE + ["x", "Enter"], folder)
                with open(os.path.join(folder, "x.QD1"), "rb") as f:
                    expected[base] = f.read()
        for base, keys in cases:
            with self.subTest(base=base, keys=keys):
                self.start_afresh()
                self.type_keys(bases[base] + keys)
                shown = self.page.canvas_rgb()
                name, painting = self.download("#download-qd1")
                self.assertEqual(name, "UNTITLED.QD1")
                self.assertTrue(painting == expected[base], "not the painting a save writes")
                # Nothing on the screen moved.
                self.assertEqual(self.page.canvas_rgb(), shown)
                self.assertEqual(self.page.evaluate("qdPage.waiting"), "key")

    def test_a_named_painting_downloads_under_its_name(self):
        self.start()
        self.type_keys(PAINTING + SAVE_FILE + ["m", "i", "n", "e", "Enter", "Space", "Left"])
        with tempfile.TemporaryDirectory(prefix="qd-harness-") as folder:
            harness_run(PAINTING + SAVE_FILE + ["m", "i", "n", "e", "Enter", "Space", "Left"] +
                        SAVE_FILE, folder)
            with open(os.path.join(folder, "mine.QD1"), "rb") as f:
                saved = f.read()
            subprocess.run([HARNESS, "--export", "mine.QD1", "small.png"], cwd=folder, check=True)
            subprocess.run([HARNESS, "--export", "mine.QD1", "large.png", "--scale", "2"],
                           cwd=folder, check=True)
            with open(os.path.join(folder, "small.png"), "rb") as f:
                small = f.read()
            with open(os.path.join(folder, "large.png"), "rb") as f:
                large = f.read()
        self.assertTrue(self.download("#download-qd1") == ("mine.QD1", saved), "not mine.QD1")
        # The PNG pictures are the desktop export's, byte for byte: indexed in the 16 colours,
        # the small one with the 12:5 pixel shape.
        self.assertTrue(self.download("#download-png") == ("mine.PNG", small), "not small.png")
        self.assertTrue(self.download("#download-png", "2") == ("mine.PNG", large),
                        "not large.png")
        chunks = png.chunks(small)
        self.assertEqual(struct.unpack(">IIBB", chunks[b"IHDR"][0][:10]), (640, 200, 8, 3))
        self.assertEqual(len(chunks[b"PLTE"][0]), 48)
        self.assertEqual(struct.unpack(">IIB", chunks[b"pHYs"][0]), (12, 5, 0))
        self.assertEqual(struct.unpack(">II", png.chunks(large)[b"IHDR"][0][:8]), (1280, 960))
        with tempfile.TemporaryDirectory(prefix="qd-png-") as folder:
            path = os.path.join(folder, "small.png")
            with open(path, "wb") as f:
                f.write(small)
            _, _, _, rows = png.read_indexed(path)
        self.assertEqual(b"".join(rows), block_colours(saved))

    def test_the_notice_is_no_painting_to_download(self):
        self.start()
        self.page.click("#download-qd1")
        self.page.wait_for("document.getElementById('status').textContent"
                           ".includes('no painting on the screen')", what="the refusal")
        self.assertIsNone(self.page.evaluate("qdPage.lastDownload || null"))

    def test_leaving_asks_only_with_unsaved_work(self):
        self.start()
        self.type_keys(TO_SELECT_AREA)
        self.page.devtools.events.clear()
        self.page.reload()  # nothing painted yet: no question
        self.assertIsNone(self.page.devtools.wait_event("Page.javascriptDialogOpening", 0.5))
        self.type_keys(PAINTING)
        self.page.devtools.send("Runtime.evaluate", expression="setTimeout(() => location.reload())")
        dialog = self.page.devtools.wait_event("Page.javascriptDialogOpening", timeout=10)
        self.assertIsNotNone(dialog, "the browser asked nothing")
        self.assertEqual(dialog["params"]["type"], "beforeunload")
        self.page.devtools.send("Page.handleJavaScriptDialog", accept=False)
        # Staying keeps the program as it was: still waiting for a key, with the painting.
        self.assertEqual(self.page.evaluate("qdPage.waiting"), "key")
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen(PAINTING)), 0)


# The copies of unsaved work the page's database holds, as a promise of their number.
RECOVERY_COPIES = (
    "new Promise((resolve, reject) => { const open = indexedDB.open('quilla-dotwork-recovery', 1);"
    " open.onupgradeneeded = () => open.result.createObjectStore('copies');"
    " open.onerror = () => reject(open.error); open.onsuccess = () => {"
    " const count = open.result.transaction(['copies']).objectStore('copies').count();"
    " count.onsuccess = () => resolve(count.result); count.onerror = () => reject(count.error);"
    " }; })")

FORGET_RECOVERY_COPIES = (
    "new Promise((resolve, reject) => {"
    " const gone = indexedDB.deleteDatabase('quilla-dotwork-recovery');"
    " gone.onsuccess = () => resolve(true); gone.onerror = () => reject(gone.error); })")


class RecoveryTest(BrowserTestCase):
    def copies(self, page):
        return page.evaluate(RECOVERY_COPIES, awaited=True)

    def paint_until_kept(self):
        """The painting, and its copy in the database (it is written without the program
        waiting for it)."""
        self.start()
        self.type_keys(PAINTING)
        deadline = time.monotonic() + 10
        while self.copies(self.page) != 1 and time.monotonic() < deadline:
            time.sleep(0.02)
        self.assertEqual(self.copies(self.page), 1)

    def close_without_warning_and_open_again(self):
        """The tab is closed as a crash would end it, and the page opened in a new tab."""
        target = self.page.devtools.send("Target.getTargetInfo")["targetInfo"]["targetId"]
        self.page.devtools.send("Target.closeTarget", targetId=target)
        try:
            self.page.close()
        except Exception:  # the connection went with the tab
            pass
        self.page = self.browser.new_page()
        self.page.open(site.url)

    def test_a_tab_closed_without_warning_offers_its_work_when_the_page_opens_again(self):
        self.paint_until_kept()
        # Closed without a word: no leave question, and the tab's lock goes with it.
        self.close_without_warning_and_open_again()
        # The question over the painting, not the opening notice.
        asked = self.page.canvas_rgb()
        self.assertGreater(differing_pixels(asked, harness_screen([])), 10000)
        self.page.type("y")
        self.page.settle()
        # The painting is back in Select Area Mode, as the harness has it after the same keys,
        # unsaved, and its copy is now this tab's.
        self.assertEqual(differing_pixels(self.page.canvas_rgb(),
                                          harness_screen(PAINTING + ["Ctrl+A"])), 0)
        self.assertTrue(self.page.evaluate("qdPage.unsaved"))
        self.assertEqual(self.page.evaluate("document.title"), "Quilla-Dotwork *")
        self.assertEqual(self.copies(self.page), 1)
        other = self.browser.new_page()
        try:
            other.open(site.url)
            self.assertEqual(differing_pixels(other.canvas_rgb(), harness_screen([])), 0)
        finally:
            other.close()

    def test_no_deletes_the_copy_and_the_opening_follows(self):
        self.paint_until_kept()
        self.close_without_warning_and_open_again()
        self.page.type("n")
        self.page.settle()
        self.assertEqual(differing_pixels(self.page.canvas_rgb(), harness_screen([])), 0)
        self.assertEqual(self.copies(self.page), 0)


if __name__ == "__main__":
    loader = unittest.defaultTestLoader
    names = sys.argv[1:]
    tests = (loader.loadTestsFromNames(names, sys.modules[__name__]) if names
             else loader.loadTestsFromModule(sys.modules[__name__]))
    outcome = unittest.TextTestRunner(verbosity=2).run(tests)
    failed = len(outcome.failures) + len(outcome.errors)
    print(f"{outcome.testsRun - failed} passed, {failed} failed")
    sys.exit(0 if outcome.wasSuccessful() else 1)
