#!/usr/bin/python3
"""The catalogue page of a full inventory (9,999 items) in headless Chromium: the size of
the file, the time from the start of its navigation until its first frame is drawn with
the script done, and the time of one keystroke in the search box until the filtered list
is drawn, all measured in the page with performance.now(). The floor is the same page with
JavaScript switched off: what reading and drawing the plain table costs by itself.

    catalogue_page_bench.py TAPOLOG [CHROMIUM]

Marks: at most 4 MB, 1 s to load and draw, 50 ms a keystroke; the exit status is 1 when
a median misses one."""

import os
import random
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "browser"))
import chromium  # noqa: E402

ITEMS = 9999
LOADS = 7
MOST_BYTES = 4_000_000
MOST_LOAD_MS = 1000
MOST_KEY_MS = 50

WORDS = ("castle moor harbour lights northern skies garden year brass key matinee saturday "
         "night long letter comet meteor spring planting drama film news séance café élan "
         "crossing zebra apple orchard river valley mountain winter summer autumn island "
         "detective mystery comedy concert opera ballet football final cup derby world").split()
NAMES = ("Judith Pemberton,Alan Greaves,Tom Caddick,Ruth Penhale,Alan Whitby,Vera Lindqvist,"
         "Hal Brody,Helen Marsh,Zoë Adair,Noël Faure,Ingrid Sörlie,Piet de Vries").split(",")


def inventory_csv(path):
    """9,999 items such as a long-kept collection holds: most fields in use, some full."""
    rng = random.Random(1993)
    rows = ["Show Title,Episode Title,(c) Date/Year,Starring,Tape Label/#,Tape Counter,"
            "Length (min),Key Phrases,Comments"]

    def words(low, high, width):
        return " ".join(rng.choice(WORDS) for _ in range(rng.randint(low, high))).title()[:width]

    for i in range(ITEMS):
        rows.append(",".join([
            words(1, 5, 50), words(0, 6, 50), str(rng.randint(1935, 1999)),
            " & ".join(rng.sample(NAMES, rng.randint(1, 3)))[:60],
            "T-%d" % (i // 4 + 1), "%04d" % rng.randint(0, 9999), str(rng.randint(5, 180)),
            words(2, 9, 74).lower(), words(0, 10, 74).capitalize(),
        ]))
    with open(path, "w", encoding="utf-8") as f:
        f.write("\r\n".join(rows) + "\r\n")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    tapolog, setting = os.path.abspath(sys.argv[1]), (sys.argv[2] if len(sys.argv) > 2 else None)
    with tempfile.TemporaryDirectory() as directory:
        inventory_csv(os.path.join(directory, "items.csv"))
        for arguments in (["import", "-q", "items.csv"], ["export", "-q", "Catalogue.html"]):
            subprocess.run([tapolog] + arguments, cwd=directory, check=True)
        page = os.path.join(directory, "Catalogue.html")
        size = os.path.getsize(page)

        def load(browser, scripts):
            browser.open(page, scripts)
            if scripts:
                return browser.evaluate("performance.now()") - 0  # drawn() has waited
            # Without scripts no frame callback runs: the page's own timing says when its
            # load ended, which follows the first layout of the table.
            return browser.evaluate(
                "performance.getEntriesByType('navigation')[0].loadEventEnd")

        loads, floors, keys = [], [], []
        for _ in range(LOADS):
            with chromium.Browser(setting) as browser:
                floors.append(load(browser, False))
            with chromium.Browser(setting) as browser:
                browser.open(page)
                # The moment the first frame after the script was drawn, from the navigation.
                loads.append(browser.evaluate(
                    "new Promise(r => requestAnimationFrame(() => setTimeout(() =>"
                    " r(performance.now()), 0)))"))
                # Each key, from its keydown until the frame with the filtered rows is drawn.
                browser.evaluate(
                    "window.benchKeys = []; document.getElementById('search').addEventListener("
                    "'keydown', () => { const t = performance.now(); requestAnimationFrame(() =>"
                    " setTimeout(() => benchKeys.push(performance.now() - t), 0)); }, true)")
                browser.click("#search")
                browser.type("castle moo")
                for _ in range(4):
                    browser.press("Backspace", "Backspace", 8)
                browser.type("e")
                browser.evaluate("document.getElementById('search').select()")
                browser.press("Backspace", "Backspace", 8)
                keys.extend(browser.evaluate("benchKeys"))

    def figure(values):
        return "median %7.1f ms, max %7.1f ms" % (statistics.median(values), max(values))

    print("catalogue page of %d items: %d bytes (%.2f MB; mark %.1f MB)"
          % (ITEMS, size, size / 1e6, MOST_BYTES / 1e6))
    print("load and draw, with script:    %s  (mark %d ms)" % (figure(loads), MOST_LOAD_MS))
    print("load and draw, without (floor): %s" % figure(floors))
    print("one keystroke, %3d keys:        %s  (mark %d ms)" % (len(keys), figure(keys), MOST_KEY_MS))
    missed = [name for name, over in (("size", size > MOST_BYTES),
                                       ("load", statistics.median(loads) > MOST_LOAD_MS),
                                       ("keystroke", statistics.median(keys) > MOST_KEY_MS)) if over]
    if missed:
        print("over the mark:", ", ".join(missed))
    return 1 if missed else 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except chromium.Unavailable as missing:
        print("skipped:", missing)
        sys.exit(chromium.SKIPPED)
