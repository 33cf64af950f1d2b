"""End-to-end tests of the browser build in headless Chromium: the page against the headless
harness, the tune's notes, the paintings folder in the browser's storage, the buttons and the
leave question."""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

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
    script = " ".join(f'"{k}"' if len(k) == 1 else f"<{k}>" for k in keys) + "\n"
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

    def type_keys(self, keys):
        for key in keys:
            self.page.type(key)
        self.page.settle()

    def folder(self):
        return self.page.evaluate("Module.FS.readdir('/paintings').filter(n => n[0] !== '.')")

    def stored_bytes(self, name):
        """The file as the browser's storage holds it, or None."""
        values = self.page.evaluate(
            "new Promise((resolve, reject) => { const open = indexedDB.open('/paintings');"
            " open.onerror = () => reject(open.error); open.onsuccess = () => {"
            " const get = open.result.transaction(['FILE_DATA']).objectStore('FILE_DATA')"
            f".get('/paintings/{name}');"
            " get.onsuccess = () => { const c = get.result &&"
            " get.result.contents; resolve(c ? Array.from(new Uint8Array(c.buffer, c.byteOffset,"
            " c.byteLength)) : null); }; get.onerror = () => reject(get.error); }; })",
            awaited=True)
        return None if values is None else bytes(values)

    def file_bytes(self, name):
        values = self.page.evaluate(f"Array.from(Module.FS.readFile('/paintings/{name}'))")
        return bytes(values)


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
        self.page.click("#restart")
        self.page.wait_for("qdPage.waiting === 'key'", what="the program to start again")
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
        self.assertIn("did not take the painting", reason)
        self.assertIn("QuotaExceededError", reason)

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

    def upload(self, path):
        document = self.page.devtools.send("DOM.getDocument")
        node = self.page.devtools.send("DOM.querySelector", nodeId=document["root"]["nodeId"],
                                       selector="#upload")
        self.page.devtools.send("DOM.setFileInputFiles", files=[path], nodeId=node["nodeId"])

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


class ButtonsTest(BrowserTestCase):
    def test_the_download_is_the_screen_as_a_painting_file(self):
        with tempfile.TemporaryDirectory(prefix="qd-download-") as downloads:
            self.page.devtools.send("Browser.setDownloadBehavior", behavior="allow",
                                    downloadPath=downloads)
            self.start()
            self.type_keys(PAINTING)
            colours = self.page.evaluate(
                "(() => { const d = document.getElementById('screen').getContext('2d')"
                ".getImageData(0, 0, 640, 200).data; const out = [];"
                " for (let i = 0; i < d.length; i += 4) out.push(d[i], d[i + 1], d[i + 2]);"
                " return out; })()")
            self.page.click("#download-qd1")
            target = os.path.join(downloads, "PAINTING.QD1")
            deadline = time.monotonic() + 20
            while not (os.path.exists(target) and os.path.getsize(target) > 0):
                self.assertLess(time.monotonic(), deadline, "no download")
                time.sleep(0.05)
            time.sleep(0.2)
            with open(target, "rb") as f:
                painting = f.read()
        self.assertEqual(len(painting), 64011)
        self.assertEqual(painting[0], 0xFD)
        self.assertEqual(struct.unpack("<HHH", painting[5:11]), (64004, 640, 200))
        # Its pixels are the canvas's, through the page's palette.
        palette = {}
        numbers = block_colours(painting)
        for i, n in enumerate(numbers):
            rgb = tuple(colours[3 * i:3 * i + 3])
            self.assertEqual(palette.setdefault(n, rgb), rgb, f"pixel {i}")
        self.assertGreater(len(palette), 4)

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
