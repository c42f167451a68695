"""What the black-box tests of both overlays share: failures, waiting, the processes a test starts,
solid PNG files, reading a screenshot and finding the flies in it. Imported by
tests/win32/overlay_blackbox.py (buzzel.exe under Wine), tests/x11/overlay_blackbox.py and the
Wayland tests (the Linux buzzel)."""
import os
import re
import select
import signal
import struct
import subprocess
import threading
import time
import zlib

SCREEN_CELL = 6  # non-white pixels closer than about this belong to one fly (legs are thin)


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(what, predicate, timeout):
    """The first true value of predicate(), tried every 0.1 s until timeout seconds have passed."""
    deadline = time.time() + timeout
    while True:
        value = predicate()
        if value:
            return value
        check(time.time() < deadline, "timed out waiting for " + what)
        time.sleep(0.1)


def finish(proc, timeout):
    """Waits for a program started with its output piped: (exit code, what it printed)."""
    try:
        out, err = proc.communicate(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.communicate()
        raise Failure("process did not end within %d s" % timeout)
    return proc.returncode, ((out or b"") + (err or b"")).decode(errors="replace")


def lines_of(proc):
    """The lines a process prints on its piped stdout, collected as they come."""
    lines = []
    def read():
        for line in proc.stdout:
            lines.append(line.decode(errors="replace").rstrip("\n"))
    threading.Thread(target=read, daemon=True).start()
    return lines


STAMP = r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} - "  # the start log's timestamp and separator


def log_messages(data):
    """The messages of the start log's LF-ended lines, each checked for its timestamp."""
    check(data.endswith(b"\n") and b"\r" not in data, "log lines do not end in plain LF: %r" % data)
    messages = []
    for line in data[:-1].decode().split("\n"):
        stamp = re.match(STAMP, line)
        check(stamp, "bad timestamp in %r" % line)
        messages.append(line[stamp.end():])
    return messages


def finish_clean(proc, timeout):
    """A run that ends by itself within timeout, with exit code 0 and nothing on stderr (where the
    sanitizers would report)."""
    code, err = finish(proc, timeout)
    check(code == 0 and err == "", "exit code %d, stderr %r" % (code, err))


def end_run(proc):
    """SIGTERM ends a run cleanly."""
    proc.terminate()
    finish_clean(proc, 10)


def start_xvfb(screen, extra=()):
    """A fresh Xvfb on a free display with one screen (WIDTHxHEIGHTxDEPTH) and more arguments;
    (process, DISPLAY). The number comes as one line once the server listens, maybe in pieces."""
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", screen, "-nolisten", "tcp"] +
                            list(extra), pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    while not number.endswith(b"\n") and select.select([read_end], [], [], 30)[0]:
        piece = os.read(read_end, 32)
        if not piece:
            break
        number += piece
    os.close(read_end)
    if not number.strip().isdigit():
        proc.kill()
        proc.wait()
        raise Failure("Xvfb did not report its display")
    return proc, ":" + number.decode().strip()


def stop_all(procs):
    """Ends the processes in the order given: asked first, killed after 10 s."""
    for proc in procs:
        if proc.poll() is None:
            proc.send_signal(signal.SIGCONT)  # a stopped process would not end
            proc.terminate()
            try:
                proc.wait(10)
            except subprocess.TimeoutExpired:
                proc.kill()
                proc.wait()


def png(width, height, rgb):
    """The bytes of a plain PNG of one colour: opaque RGB, or RGBA where rgb has an alpha too."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = (b"\x00" + bytes(rgb) * width) * height
    colour_type = 6 if len(rgb) == 4 else 2
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def screenshot(env=None):
    """The root window of the display as (width, height, RGB bytes), as the screen shows it."""
    data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=env,
                          stdin=subprocess.DEVNULL, capture_output=True, check=True, timeout=60).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", data)
    check(m is not None, "unexpected screenshot format")
    width, height = int(m.group(1)), int(m.group(2))
    return width, height, data[m.end():m.end() + width * height * 3]


def changed_pixels(shot, reference):
    """The screenshot with every pixel it shares with the reference painted white, so that blobs()
    finds what was drawn over a background that is not white."""
    width, height, rgb = shot
    check((width, height) == reference[:2], "the screen changed size")
    row_bytes = 3 * width
    white_row = b"\xff" * row_bytes
    out = bytearray()
    for y in range(height):
        row = rgb[row_bytes * y:row_bytes * (y + 1)]
        under = reference[2][row_bytes * y:row_bytes * (y + 1)]
        if row == under:
            out += white_row
            continue
        for x in range(0, row_bytes, 3):
            out += b"\xff\xff\xff" if row[x:x + 3] == under[x:x + 3] else row[x:x + 3]
    return width, height, bytes(out)


def blobs(shot):
    """Groups of non-white pixels; pixels within about SCREEN_CELL of each other are one group."""
    width, height, rgb = shot
    white_row = b"\xff" * (3 * width)
    cells = {}
    for y in range(height):
        row = rgb[3 * y * width:3 * (y + 1) * width]
        if row == white_row:
            continue
        for x in range(width):
            pixel = row[3 * x:3 * x + 3]
            if pixel != b"\xff\xff\xff":
                cells.setdefault((x // SCREEN_CELL, y // SCREEN_CELL), []).append((x, y, pixel))
    seen = set()
    groups = []
    for cell in cells:
        if cell in seen:
            continue
        seen.add(cell)
        stack, pixels = [cell], []
        while stack:
            cx, cy = stack.pop()
            pixels.extend(cells[(cx, cy)])
            for nx in (cx - 1, cx, cx + 1):
                for ny in (cy - 1, cy, cy + 1):
                    if (nx, ny) in cells and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
        xs = [p[0] for p in pixels]
        ys = [p[1] for p in pixels]
        groups.append({
            "pixels": pixels,
            "box": (min(xs), min(ys), max(xs), max(ys)),
            "centre": (sum(xs) / len(xs), sum(ys) / len(ys)),
            "edge": min(xs) == 0 or min(ys) == 0 or max(xs) == width - 1 or max(ys) == height - 1,
        })
    return groups


def wait_for_flies(take_screenshot, proc, count, timeout):
    """A screenshot that shows exactly count separate flies, at least one clear of the screen edge
    (flies overlap now and then, so it tries again while the run lasts)."""
    deadline = time.time() + timeout
    found = None
    while time.time() < deadline and proc.poll() is None:
        groups = blobs(take_screenshot())
        found = len(groups)
        if found == count and any(not g["edge"] for g in groups):
            return groups
        time.sleep(0.2)
    raise Failure("never saw exactly %d separate flies on screen (last count %s, exit %s)"
                  % (count, found, proc.poll()))


def check_flies(groups, size, colour_test, colour_name, share):
    """Each fly with at least share of its pixels of the colour, and about size pixels across."""
    for g in groups:
        matching = sum(1 for p in g["pixels"] if colour_test(p[2]))
        check(matching >= share * len(g["pixels"]),
              "fly at %s is not %s (%d of %d pixels)" % (g["box"], colour_name, matching, len(g["pixels"])))
        if g["edge"]:
            continue
        x0, y0, x1, y1 = g["box"]
        extent = max(x1 - x0 + 1, y1 - y0 + 1)
        check(0.75 * size <= extent <= 1.5 * size,
              "fly at %s spans %d pixels, expected about %d" % (g["box"], extent, size))


def moved_flies(first, second):
    """How many flies of the second sighting stand more than 4 pixels from every fly of the first."""
    return sum(1 for g in second
               if all(abs(g["centre"][0] - f["centre"][0]) + abs(g["centre"][1] - f["centre"][1]) > 4
                      for f in first))
