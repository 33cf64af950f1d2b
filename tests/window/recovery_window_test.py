"""The recovery copy as a user meets it: the window program under Xvfb killed with SIGKILL in the
middle of its work and started again in the same folder with the same XDG_STATE_HOME; and busy
headless sessions killed at random moments, whose copies must always be whole paintings.

Usage: recovery_window_test.py PROGRAM window|kills. Exits 77 (skipped) when Xvfb, xdotool or
ImageMagick's import is missing for the window test."""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
# The longest any one step may take before the test gives up; the steps end on events.
DEADLINE_S = 60

program = sys.argv[1]
which = sys.argv[2]

# Leave the notice, end the tune, leave the opening picture, close the menu that opens by
# itself; a Cut in Select Area Mode, then paints on the canvas of another area.
OPENING = ["space", "F1", "F1", "Escape"]
TO_CANVAS = OPENING + ["ctrl+c", "ctrl+Left", "Return"]
PAINTS = ["Right", "space", "Down", "space"]
WORK = TO_CANVAS + ["space"] + PAINTS
# Back to Select Area Mode, Save from the Files Menu under the name PIC.
SAVE_AS_PIC = ["ctrl+a", "F1", "Down", "Return", "Down", "Down", "Return", "P", "I", "C",
               "Return"]
SAVE = ["F1", "Down", "Return", "Down", "Down", "Return"]
# After the save, more work that is not saved: a Cut elsewhere and a paste.
MORE = ["Left", "ctrl+c", "ctrl+Left", "ctrl+p"]

HEADLESS_NAMES = {"space": "<Space>", "Escape": "<Esc>", "Return": "<Enter>", "Left": "<Left>",
                  "Right": "<Right>", "Down": "<Down>", "F1": "<F1>", "ctrl+c": "<Ctrl+C>",
                  "ctrl+p": "<Ctrl+P>", "ctrl+a": "<Ctrl+A>", "ctrl+Left": "<Ctrl+Left>"}


def script_of(keys):
    return " ".join(HEADLESS_NAMES.get(k, f'"{k}"') for k in keys) + "\n"


def fail(message):
    print("FAILED:", message)
    sys.exit(1)


def wait_until(what, condition):
    """Looks again until the condition holds: the program works at its own pace."""
    end = time.monotonic() + DEADLINE_S
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.02)
    fail("gave up waiting for " + what)


def copies(state):
    folder = os.path.join(state, "quilla-dotwork")
    if not os.path.isdir(folder):
        return []
    return sorted(os.path.join(folder, n) for n in os.listdir(folder) if n.endswith(".QDR"))


def painting_of_copy(path):
    """The painting file bytes a copy holds (its last field), or None while there is none."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return None
    mark = data.rfind(b"painting ")
    if mark < 0:
        return None
    return data[data.index(b"\n", mark) + 1:]


def headless_save(keys, folder):
    """The painting file a headless run of the keys saves, as bytes."""
    subprocess.run([program, "--headless", "--keys", "-", "--dir", folder],
                   input=script_of(keys).encode(), check=True, timeout=DEADLINE_S,
                   stdout=subprocess.DEVNULL)
    with open(os.path.join(folder, "PIC.QD1"), "rb") as f:
        return f.read()


class Desktop:
    def __init__(self):
        read_end, write_end = os.pipe()
        self.server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0",
             "1280x1024x24"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk:
                fail("Xvfb did not start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=DEADLINE_S)

    def env(self, state):
        env = dict(os.environ, DISPLAY=self.display, XDG_STATE_HOME=state,
                   SDL_AUDIODRIVER="dummy")
        env.pop("WAYLAND_DISPLAY", None)
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                              check=True, capture_output=True, text=True,
                              timeout=DEADLINE_S).stdout.strip()


class Window:
    def __init__(self, desktop, folder, state):
        self.desktop = desktop
        self.process = subprocess.Popen([program, "--dir", folder], env=desktop.env(state),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        # This program's window, not one of a program killed before it.
        found = desktop.xdotool("search", "--all", "--sync", "--onlyvisible", "--pid",
                                str(self.process.pid), "--name", "Quilla-Dotwork")
        self.window = found.split()[0]
        # The window opens black; keys typed before its first picture (the question or the
        # opening notice) would go with the keyboard's flush at start-up.
        wait_until("the first picture", lambda: any(self.picture()))

    def picture(self):
        return subprocess.run(["import", "-window", self.window, "-depth", "8", "rgb:-"],
                              env=dict(os.environ, DISPLAY=self.desktop.display),
                              capture_output=True, timeout=DEADLINE_S).stdout

    def keys(self, keys):
        # Fewer keys at a time than the keyboard buffer holds.
        for start in range(0, len(keys), 12):
            self.desktop.xdotool("key", "--window", self.window, *keys[start:start + 12])

    def title(self):
        return self.desktop.xdotool("getwindowname", self.window)

    def kill(self):
        self.process.send_signal(signal.SIGKILL)
        self.process.wait(timeout=DEADLINE_S)


def window_test():
    for tool in ("Xvfb", "xdotool", "import"):
        if shutil.which(tool) is None:
            print(f"skipped: {tool} is not installed (scripts/setup.sh installs it)")
            sys.exit(SKIPPED)
    with tempfile.TemporaryDirectory(prefix="qd-recovery-window-") as top:
        folder, state, expected = (os.path.join(top, n) for n in ("paintings", "state", "headless"))
        for d in (folder, state, expected):
            os.mkdir(d)
        after_work = headless_save(WORK + SAVE_AS_PIC, os.path.join(expected))
        os.remove(os.path.join(expected, "PIC.QD1"))
        after_more = headless_save(WORK + SAVE_AS_PIC + MORE + SAVE, expected)

        desktop = Desktop()
        try:
            first = Window(desktop, folder, state)
            first.keys(TO_CANVAS)
            # Keys typed while the canvas fills are dropped: a paint is typed until one lands.
            before = wait_until("the copy of the Cut", lambda: copies(state) and
                                painting_of_copy(copies(state)[0]))

            def painted():
                first.keys(["space"])
                end = time.monotonic() + 0.5
                while time.monotonic() < end:
                    if painting_of_copy(copies(state)[0]) != before:
                        return True
                    time.sleep(0.02)
                return False

            wait_until("the first paint on the canvas", painted)
            first.keys(PAINTS)
            wait_until("the copy of the work",
                       lambda: copies(state) and painting_of_copy(copies(state)[0]) == after_work)
            first.keys(SAVE_AS_PIC)
            wait_until("the save", lambda: os.path.exists(os.path.join(folder, "PIC.QD1"))
                       and not copies(state))
            first.keys(MORE)
            wait_until("the copy of the work after the save",
                       lambda: copies(state) and painting_of_copy(copies(state)[0]) == after_more)
            first.kill()
            if os.listdir(folder) != ["PIC.QD1"]:
                fail(f"the paintings folder holds {os.listdir(folder)}")

            # Started again: the question, and Y brings the work back under its name, unsaved.
            second = Window(desktop, folder, state)
            second.keys(["y"])
            wait_until("the painting's name and the unsaved mark in the title",
                       lambda: second.title() == "Quilla-Dotwork - PIC *")
            # Pixel for pixel what the same keys give in the headless harness: saved, the file is
            # the same, and the copy goes.
            second.keys(SAVE)
            wait_until("the save of the taken-back work", lambda: not copies(state))
            with open(os.path.join(folder, "PIC.QD1"), "rb") as f:
                if f.read() != after_more:
                    fail("the work taken back differs from the headless run's")
            wait_until("the title of the saved painting",
                       lambda: second.title() == "Quilla-Dotwork - PIC")

            # Changed and killed again; this time N deletes the copy and the opening follows.
            second.keys(["ctrl+c"])
            wait_until("the copy of the new change", lambda: copies(state))
            second.kill()
            third = Window(desktop, folder, state)
            third.keys(["n"])
            wait_until("the declined copy to go", lambda: not copies(state))
            third.keys(OPENING)
            third.kill()
            # Nothing is left to offer the next time.
            if copies(state):
                fail("a copy is left after N")
        finally:
            desktop.close()
    print("window recovery: passed")


def kills_test(sessions=8):
    """Busy headless sessions killed at random moments: every copy left is a whole painting,
    offered by the next start without a word on the error stream."""
    rng = random.Random(int(os.environ.get("QD_SEED", "19")))
    moves = ["<Left>", "<Right>", "<Up>", "<Down>", "<Ctrl+Left>", "<Ctrl+Right>", "\"+\"", "\"-\""]
    with tempfile.TemporaryDirectory(prefix="qd-recovery-kills-") as top:
        folder, state = os.path.join(top, "paintings"), os.path.join(top, "state")
        os.mkdir(folder)
        for session in range(sessions):
            keys = ["<Space> <F1> <F1> <Esc>"]
            for _ in range(4000):
                keys.append(rng.choice(moves + ["<Ctrl+C>", "<Ctrl+P>", "<Ctrl+R>"]))
            script = os.path.join(top, "busy.txt")
            with open(script, "w") as f:
                f.write(" ".join(keys) + "\n")
            run = subprocess.Popen([program, "--headless", "--keys", script, "--dir", folder,
                                    "--recovery-dir", state], stdout=subprocess.DEVNULL)
            # Killed after a random number of writes of its copy: in the middle of one, or between.
            writes = rng.randint(1, 30)
            seen = set()

            def enough():
                for name in os.listdir(state) if os.path.isdir(state) else []:
                    try:
                        seen.add((name, os.stat(os.path.join(state, name)).st_mtime_ns))
                    except FileNotFoundError:
                        pass
                return len(seen) >= writes or run.poll() is not None

            wait_until("the busy session's writes", enough)
            run.send_signal(signal.SIGKILL)
            run.wait(timeout=DEADLINE_S)
            left = [n for n in os.listdir(state) if n.endswith(".QDR")]
            if not left:
                fail(f"session {session}: killed with its work unsaved, it left no copy")
            # The next start offers the copy (the orphan of a kill) and finds nothing broken;
            # N deletes it.
            check = subprocess.run([program, "--headless", "--keys", "-", "--dir", folder,
                                    "--recovery-dir", state], input=b'"n"\n',
                                   capture_output=True, timeout=DEADLINE_S)
            if check.stderr:
                fail(f"session {session}: {check.stderr.decode()}")
            for name in os.listdir(state):
                if name.endswith(".QDR") or "set-aside" in name:
                    fail(f"session {session}: {name} is left in the state folder")
    print(f"kills: {sessions} sessions killed, each leaving a whole copy")


if which == "window":
    window_test()
else:
    kills_test()
