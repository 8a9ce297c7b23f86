#!/usr/bin/python3
"""The README's pictures of the catalogue page: the built tapolog exports a small invented
inventory (and its tape file) as the page, and headless Chromium draws it as a desktop
browser and as a phone show it, the items searched and the tapes view as well.

    catalogue_screenshots.py TAPOLOG OUTPUT_DIRECTORY
"""

import os
import shutil
import subprocess
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "tests", "browser"))
import chromium  # noqa: E402


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tapolog, output = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory() as directory:
        shutil.copy(os.path.join(here, "catalogue-items.csv"), directory)
        shutil.copy(os.path.join(here, "catalogue-shelf.tap"),
                    os.path.join(directory, "Tapolog.Tap"))
        for arguments in (["import", "-q", "catalogue-items.csv"],
                          ["export", "-q", "Catalogue.html",
                           "--url", "https://tapes.example.org/Catalogue.html"]):
            subprocess.run([tapolog] + arguments, cwd=directory, check=True,
                           env=dict(os.environ, TAPOLOG_TAPE_LENGTH="180,FILMS*=240"))
        page = os.path.join(directory, "Catalogue.html")
        with chromium.Browser(width=1280, height=720) as browser:
            browser.open(page)
            browser.screenshot(os.path.join(output, "catalogue.png"))
            browser.click("#search")
            browser.type("moor")
            browser.click("[data-view=tapes]")
            browser.evaluate("document.getElementById('search').select()")
            browser.press("Backspace", "Backspace", 8)
            browser.screenshot(os.path.join(output, "catalogue-tapes.png"))
        with chromium.Browser(width=390, height=844) as browser:
            browser.send("Emulation.setDeviceMetricsOverride", width=390, height=844,
                         deviceScaleFactor=2, mobile=True)
            browser.open(page)
            browser.click("#search")
            browser.type("cafe")
            browser.screenshot(os.path.join(output, "catalogue-phone.png"))
    print("catalogue.png, catalogue-tapes.png and catalogue-phone.png in", output)


if __name__ == "__main__":
    main()
