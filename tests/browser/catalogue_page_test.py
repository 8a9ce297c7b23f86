#!/usr/bin/python3
"""The catalogue page in a real browser: a page made by the built tapolog from a small
inventory is loaded in headless Chromium, searched by typing, sorted by clicking a header,
switched to the tapes, and read back from its DOM; a page of hostile titles runs none of
their script and shows their text; without JavaScript it is the plain tables.

    catalogue_page_test.py TAPOLOG [CHROMIUM]
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402

TAPOLOG = None
CHROMIUM = None

HEADER = ("Show Title,Episode Title,(c) Date/Year,Starring,Tape Label/#,Tape Counter,"
          "Length (min),Key Phrases,Comments")

SHELF = [
    "Harbour Lights,The Long Night,1986,Tom Caddick,T-10,0000,52,lifeboat,",
    "Northern Skies,Comets and Meteors,1991,Alan Whitby,T-2,2315,45,astronomy,",
    "Café Society,,1939,Vera Lindqvist,T-1,0000,94,,",
    "Élan Vital,First Movement,1970,Hal Brody,T-2,0000,60,,",
    "CAFE SOCIETY,,1939,Vera Lindqvist,T-1,1800,20,,copy",
    "apple orchard,Spring,1989,Helen Marsh,,0100,30,,",
    "Zebra Crossing,Pilot,1984,Ruth Penhale,T-10,1200,n/a,,",
]

HOSTILE = [
    "<script>window.pwned = 1</script>,x,1990,a,T-1,0000,10,,",
    "\"\"\"><img src=x onerror=\"\"window.pwned = 2\"\">\",x,1990,a,T-1,0100,10,,",
    "</td></tr></table><b id=hostile>bold</b>,&amp; &lt;,1990,'; alert(1); //,T-1,0200,10,,",
    "<style>body{display:none}</style>,<!--,1990,a,<T>,0300,10,-->,",
]


def make_page(directory, rows):
    """The catalogue page tapolog makes of the items (CSV rows)."""
    with open(os.path.join(directory, "items.csv"), "w", encoding="utf-8") as f:
        f.write("\r\n".join([HEADER] + rows) + "\r\n")
    for arguments in (["import", "items.csv"], ["export", "Catalogue.html"]):
        subprocess.run([TAPOLOG] + arguments, cwd=directory, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(directory, "Catalogue.html")


def column(browser, table, index):
    return browser.evaluate(
        "Array.from(document.querySelectorAll('#%s tbody tr'), tr => tr.cells[%d].textContent)"
        % (table, index))


class CataloguePage(unittest.TestCase):
    def setUp(self):
        self.directory = tempfile.TemporaryDirectory()
        try:
            self.browser = chromium.Browser(CHROMIUM)
        except chromium.Unavailable as missing:
            self.directory.cleanup()
            raise unittest.SkipTest(str(missing))

    def tearDown(self):
        self.browser.close()
        self.directory.cleanup()

    def requests_beyond(self, page):
        url = "file://" + os.path.abspath(page)
        return [r["request"]["url"] for r in self.browser.kept("Network.requestWillBeSent")
                if r["request"]["url"] != url]

    def problems(self):
        """Script errors and refusals of the Content-Security-Policy the page met."""
        errors = [e["exceptionDetails"].get("text", "") for e in
                  self.browser.kept("Runtime.exceptionThrown")]
        refused = [e["entry"]["text"] for e in self.browser.kept("Log.entryAdded")
                   if "Content Security Policy" in e["entry"]["text"]]
        return errors + refused

    def test_search_sort_and_the_tapes_view(self):
        page = make_page(self.directory.name, SHELF)
        b = self.browser
        b.open(page)
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"), "7 items")
        self.assertEqual(column(b, "items", 0)[0], "Harbour Lights", "record order at first")

        # Typed: case and accents count for nothing, every field is searched, words are ANDed.
        b.click("#search")
        b.type("cafe")
        self.assertEqual(column(b, "items", 0), ["Café Society", "CAFE SOCIETY"])
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"),
                         "2 of 7 items")
        for _ in "cafe":
            b.press("Backspace", "Backspace", 8)
        b.type("ELAN")
        self.assertEqual(column(b, "items", 0), ["Élan Vital"])
        b.evaluate("(() => { const s = document.getElementById('search'); s.select(); })()")
        b.type("vera 1939 copy")
        self.assertEqual(column(b, "items", 0), ["CAFE SOCIETY"])
        b.type("zz")
        self.assertEqual(column(b, "items", 0), [])
        self.assertEqual(b.evaluate("document.querySelector('#items-view p.none').hidden"), False)
        b.evaluate("document.getElementById('search').select()")
        b.press("Backspace", "Backspace", 8)
        self.assertEqual(len(column(b, "items", 0)), 7)
        self.assertEqual(b.evaluate("document.querySelector('#items-view p.none').hidden"), True)

        # A click on a header sorts by the browser's collation; a second click reverses.
        b.click("#items thead th:nth-child(1) button")
        ascending = ["apple orchard", "Café Society", "CAFE SOCIETY", "Élan Vital",
                     "Harbour Lights", "Northern Skies", "Zebra Crossing"]
        self.assertEqual(column(b, "items", 0), ascending)
        self.assertEqual(b.evaluate(
            "document.querySelector('#items th:nth-child(1)').getAttribute('aria-sort')"),
            "ascending")
        b.click("#items thead th:nth-child(1) button")
        self.assertEqual(column(b, "items", 0), ascending[::-1])
        # Numbers in a column sort by value.
        b.click("#items thead th:nth-child(7) button")
        self.assertEqual(column(b, "items", 6), ["20", "30", "45", "52", "60", "94", "n/a"])

        # The tapes, in natural order, with their totals; the search goes on there.
        self.assertTrue(b.evaluate("document.getElementById('tapes-view').hidden"))
        b.click("[data-view=tapes]")
        self.assertTrue(b.evaluate("document.getElementById('items-view').hidden"))
        self.assertFalse(b.evaluate("document.getElementById('tapes-view').hidden"))
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-2", "T-10", "(no label)"])
        self.assertEqual(column(b, "tapes", 2), ["114", "105", "52", "30"])
        self.assertEqual(b.evaluate(
            "Array.from(document.querySelectorAll('#tapes tfoot td'), td => td.textContent)"
            ".slice(0, 4)"), ["All tapes", "7", "301", "1"])
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"), "4 tapes")
        b.click("#search")
        b.type("t-1")
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-10"])
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"),
                         "2 of 4 tapes")
        b.click("[data-view=items]")
        self.assertEqual(column(b, "items", 4), ["T-1", "T-10", "T-1", "T-10"],
                         "the items searched for the same, still by their length")

        self.assertEqual(self.requests_beyond(page), [])
        self.assertEqual(self.problems(), [])

    def test_many_items_are_drawn_as_the_reader_scrolls(self):
        rows = ["Show %04d,Episode,1990,Someone,T-%d,0000,30,,"
                % (i, i // 4) for i in range(1, 1001)]
        page = make_page(self.directory.name, rows)
        b = self.browser
        b.open(page)
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"),
                         "1,000 items")
        drawn = len(column(b, "items", 0))
        self.assertLess(drawn, 1000)
        b.evaluate("document.querySelector('button.more').scrollIntoView()")
        b.drawn()
        b.drawn()
        self.assertGreater(len(column(b, "items", 0)), drawn)
        # A printout holds every item.
        b.evaluate("dispatchEvent(new Event('beforeprint'))")
        self.assertEqual(len(column(b, "items", 0)), 1000)
        self.assertEqual(self.problems(), [])

    def test_hostile_titles_run_nothing_and_show_as_text(self):
        page = make_page(self.directory.name, HOSTILE)
        b = self.browser
        b.open(page)
        self.assertEqual(b.evaluate("document.title"), "Tapolog catalogue")
        self.assertIsNone(b.evaluate("window.pwned"))
        self.assertEqual(b.evaluate("document.querySelectorAll('img, #hostile, main style').length"), 0)
        self.assertEqual(b.kept("Page.javascriptDialogOpening"), [])
        self.assertEqual(column(b, "items", 0), [
            "<script>window.pwned = 1</script>",
            "\"><img src=x onerror=\"window.pwned = 2\">",
            "</td></tr></table><b id=hostile>bold</b>",
            "<style>body{display:none}</style>"])
        self.assertEqual(column(b, "items", 1)[2:], ["&amp; &lt;", "<!--"])
        self.assertEqual(column(b, "tapes", 0), ["<T>", "T-1"])
        self.assertEqual(self.requests_beyond(page), [])
        # The page's own script ran: its controls are shown.
        self.assertFalse(b.evaluate("document.querySelector('.controls').hidden"))
        self.assertEqual(self.problems(), [])

    def test_without_javascript_the_tables_are_all_there(self):
        page = make_page(self.directory.name, SHELF)
        b = self.browser
        b.open(page, scripts=False)
        self.assertTrue(b.evaluate("document.querySelector('.controls').hidden"))
        self.assertEqual(column(b, "items", 0), [row.split(",")[0] for row in SHELF])
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-2", "T-10", "(no label)"])
        # The items, then the tapes, both shown.
        self.assertTrue(b.evaluate(
            "(() => { const i = document.getElementById('items-view').getBoundingClientRect(),"
            " t = document.getElementById('tapes-view').getBoundingClientRect();"
            " return i.height > 0 && t.height > 0 && t.top >= i.bottom; })()"))
        self.assertEqual(self.requests_beyond(page), [])


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    TAPOLOG = os.path.abspath(sys.argv[1])
    CHROMIUM = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
    try:
        chromium.find_chromium(CHROMIUM)
        import websocket  # noqa: F401
    except (chromium.Unavailable, ImportError) as missing:
        print("skipped:", missing)
        sys.exit(chromium.SKIPPED)
    result = unittest.main(argv=sys.argv[:1], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
