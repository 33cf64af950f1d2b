"""Measures the browser build in headless Chromium: the time from a key to the frame it changes
(the page's keydown handler to the canvas update), the sizes of app.wasm and app.js, and the CPU
the page uses while the program waits for a key."""
import gzip
import os
import re
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "web"))
import browser  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SITE = os.environ.get("QD_WEB_SITE", os.path.join(ROOT, "build-web"))
MOVES = 200
IDLE_SECONDS = 10


def sizes():
    for name in ("app.wasm", "app.js"):
        with open(os.path.join(SITE, name), "rb") as f:
            data = f.read()
        yield name, len(data), len(gzip.compress(data, 9))


def process_cpu_seconds(pids):
    total = 0
    tick = os.sysconf("SC_CLK_TCK")
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += (int(fields[11]) + int(fields[12])) / tick
        except OSError:
            pass
    return total


def chromium_processes(root_pid):
    """The browser process and everything it started."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(parent, []).append(int(entry))
            except OSError:
                pass
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def main():
    total = 0
    for name, size, packed in sizes():
        total += size
        print(f"{name}: {size:,} bytes ({packed:,} gzipped)")
    print(f"together: {total:,} bytes")
    # What the service worker keeps for use without the server: the files its list names.
    with open(os.path.join(SITE, "sw.js")) as f:
        listed = re.search(r"const FILES = \[(.*?)\];", f.read(), re.S).group(1)
    kept = [name for name in re.findall(r"'([^']+)'", listed) if name != "./"]
    cache = sum(os.path.getsize(os.path.join(SITE, name)) for name in kept)
    print(f"offline cache: {cache:,} bytes in {len(kept)} files (and the page once more as ./)")

    site = browser.Site(SITE)
    chromium = browser.Browser()
    try:
        page = chromium.page()
        page.open(site.url)
        for key in ["Space", "F1", "F1", "Esc", "Enter"]:
            page.type(key)
        page.settle()
        page.evaluate("qdPage.latencies.length = 0")
        for i in range(MOVES):
            page.type("Right" if i % 2 == 0 else "Left")
            page.settle()
        latencies = page.evaluate("qdPage.latencies")
        print(f"key to frame over {len(latencies)} cursor moves in Paint Mode: median "
              f"{statistics.median(latencies):.2f} ms, 90th percentile "
              f"{statistics.quantiles(latencies, n=10)[-1]:.2f} ms, largest {max(latencies):.2f} ms")

        page.devtools.send("Performance.enable")
        processes = chromium_processes(chromium.process.pid)

        def task_seconds():
            metrics = page.devtools.send("Performance.getMetrics")["metrics"]
            return next(m["value"] for m in metrics if m["name"] == "TaskDuration")

        start_task, start_cpu, start = task_seconds(), process_cpu_seconds(processes), time.monotonic()
        time.sleep(IDLE_SECONDS)
        task, cpu, elapsed = task_seconds(), process_cpu_seconds(processes), time.monotonic() - start
        # The same browser on an empty page, for comparison.
        page.devtools.send("Page.navigate", url="about:blank")
        time.sleep(2)
        processes = chromium_processes(chromium.process.pid)
        blank_cpu, blank_start = process_cpu_seconds(processes), time.monotonic()
        time.sleep(IDLE_SECONDS)
        blank_share = (process_cpu_seconds(processes) - blank_cpu) / (time.monotonic() - blank_start)
        print(f"idle, waiting for a key, over {elapsed:.1f} s: the page's main thread busy "
              f"{100 * (task - start_task) / elapsed:.3f} % of the time; all of chromium's "
              f"processes {100 * (cpu - start_cpu) / elapsed:.2f} % of one core "
              f"(the same browser on an empty page after: {100 * blank_share:.2f} %)")
        page.close()
    finally:
        chromium.close()
        site.close()


if __name__ == "__main__":
    main()
