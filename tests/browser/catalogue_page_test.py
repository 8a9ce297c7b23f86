#!/usr/bin/python3
"""The catalogue page in a real browser: a page made by the built tapolog from a small
inventory is loaded in headless Chromium, searched by typing, sorted by clicking a header,
switched to the tapes, and read back from its DOM; a page of hostile titles runs none of
their script and shows their text; without JavaScript it is the plain tables. Printed to
PDF and read back with pdftotext it is the list alone, its words whole, many items to a
page; in a phone's window the tapes' figures stay in reach; the tape file's facts and the
copies' links are on it, and its QR code (read back with zbarimg) leads to its address.

    catalogue_page_test.py TAPOLOG [CHROMIUM]
"""

import json
import os
import re
import shutil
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


# A shelf of eighty items as people fill them in: titles of a few words, names, phrases and
# comments of a line or so; four on no tape.
STARRING = ["Judith Pemberton, Alan Greaves", "Tom Caddick, Ruth Penhale", "Dr. Alan Whitby",
            "Vera Lindqvist, Hal Brody", "Madeleine Carroll, Fred MacMurray", "Helen Marsh"]
PHRASES = ["serial, costume drama, Yorkshire", "lifeboat, storm, lighthouse",
           "astronomy, comets, telescope", "mystery, black and white", "bulbs, greenhouse"]
COMMENTS = ["Chapters 1-4 on this tape; the adverts are cut out.", "",
            "Good picture; the sound drops out at the very end.", "From the Sunday repeat.",
            "Taped late at night, starts two minutes in."]
LONG_SHELF = ["Programme%02d %s,Episode %d,1984,\"%s\",%s,%04d,%d,\"%s\",\"%s\""
              % (i, ["Harbour Lights", "Northern Skies", "Castle on the Moor", "Matinee"][i % 4],
                 i % 7 + 1, STARRING[i % 6], "" if i % 20 == 3 else "TAPE %02d" % (i // 3),
                 i % 3 * 1200, 30 + i % 5 * 15, PHRASES[i % 5], COMMENTS[i % 5])
              for i in range(1, 81)]

# What the shelf keeps of two tapes of SHELF: T-1 lent and overdue, with a copy and a
# counter profile; T-2 kind and place only; T-5 a blank tape no item names.
TAPE_FILE = """[counters.deck]
kind = "revolutions"
a = 17900.0
b = 10.42

[tapes."T-1"]
kind = "vhs"
location = "Shelf 2, box <3>"
condition = "mould on the leader"
counter = "deck"

[[tapes."T-1".loans]]
to = "Anna"
since = 2026-11-01
due = 2026-11-15

[[tapes."T-1".copies]]
file = "/srv/tapes/T-1 (1986).mkv"
size = 1
sha256 = "ab"

[tapes."T-2"]
kind = "Betamax"
location = "Box 9"

[tapes."T-5"]
length = 180
"""

ADDRESS = "https://tapes.example.org/shelf/Catalogue.html?from=print&x=<1>"


def make_page(directory, rows, tape_file=None, options=()):
    """The catalogue page tapolog makes of the items (CSV rows) and the tape file."""
    with open(os.path.join(directory, "items.csv"), "w", encoding="utf-8") as f:
        f.write("\r\n".join([HEADER] + rows) + "\r\n")
    if tape_file:
        with open(os.path.join(directory, "Tapolog.Tap"), "w", encoding="utf-8") as f:
            f.write(tape_file)
    for arguments in (["import", "items.csv"], ["export", "Catalogue.html"] + list(options)):
        subprocess.run([TAPOLOG] + arguments, cwd=directory, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return os.path.join(directory, "Catalogue.html")


def pdf_text(pdf, *pages):
    """The text of the PDF's pages (all without pages) as pdftotext reads it, laid out."""
    first_last = ["-f", str(pages[0]), "-l", str(pages[-1])] if pages else []
    return subprocess.run(["pdftotext", "-layout"] + first_last + [pdf, "-"], check=True,
                          capture_output=True, text=True).stdout


def decoded_qr(picture):
    """What zbarimg reads in the picture's QR code."""
    read = subprocess.run(["zbarimg", "--quiet", "--raw", "-Sdisable", "-Sqrcode.enable",
                           picture], capture_output=True, text=True)
    return read.stdout.strip()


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
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-2", "T-10"])
        self.assertEqual(column(b, "tapes", 2), ["114", "105", "52"])
        # The item on no tape is counted apart, under the tapes, as the summary says.
        self.assertEqual(b.evaluate(
            "Array.from(document.querySelectorAll('#tapes tfoot tr'), tr =>"
            " Array.from(tr.cells, td => td.textContent).slice(0, 4))"),
            [["No tape label", "1", "30", "0"], ["Total", "7", "301", "1"]])
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"), "3 tapes")
        self.assertIn("7 items on 3 tapes", b.evaluate(
            "document.querySelector('.summary').textContent"))
        self.assertIn("1 item has no tape label", b.evaluate(
            "document.querySelector('.summary').textContent"))
        b.click("#search")
        b.type("t-1")
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-10"])
        self.assertEqual(b.evaluate("document.getElementById('count').textContent"),
                         "2 of 3 tapes")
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

    def test_printed_it_is_the_list_alone_with_many_items_to_a_page(self):
        if not shutil.which("pdftotext"):
            self.skipTest("no pdftotext: install Debian's poppler-utils")
        page = make_page(self.directory.name, LONG_SHELF)
        b = self.browser
        b.open(page)
        # No header's words run over into the next column, on paper, or in a window just
        # wide enough for the table (a narrower one shows each item as a card).
        overflowing = ("Array.from(document.querySelectorAll('#items th'))"
                       ".filter(th => th.scrollWidth > th.clientWidth).map(th => th.textContent)")
        b.send("Emulation.setEmulatedMedia", media="print")
        b.send("Emulation.setDeviceMetricsOverride", width=718, height=1047,
               deviceScaleFactor=1, mobile=False)
        self.assertEqual(b.evaluate(overflowing), [])
        b.send("Emulation.setEmulatedMedia", media="")
        for width in (1021, 1280):
            b.send("Emulation.setDeviceMetricsOverride", width=width, height=800,
                   deviceScaleFactor=1, mobile=False)
            b.drawn()
            self.assertEqual(b.evaluate(overflowing), [], width)
        b.send("Emulation.clearDeviceMetricsOverride")

        pdf = os.path.join(self.directory.name, "Catalogue.pdf")
        b.print_to_pdf(pdf)
        text = pdf_text(pdf)
        # None of the controls: the search box, the Items/Tapes switch, the count beside it.
        self.assertNotIn("Search every field", text)
        self.assertIsNone(re.search(r"Items\s+Tapes", text), text[:2000])
        self.assertIsNone(re.search(r"^\s*80 items\s*$", text, re.M))
        self.assertNotIn("more", text.replace("Moor", ""))
        # Every word of every title and of every header whole.
        words = set(text.split())
        for row in LONG_SHELF:
            for word in row.split(",")[0].split():
                self.assertIn(word, words, row)
        for word in HEADER.replace(",", " ").split():
            self.assertIn(word, words)
        # At least 25 items on the first A4 page (under the heading), and on the next.
        for number in (1, 2):
            on_page = set(re.findall(r"Programme(\d\d)", pdf_text(pdf, number)))
            self.assertGreaterEqual(len(on_page), 25, "page %d: %s" % (number, sorted(on_page)))
        self.assertEqual(self.problems(), [])

    def test_in_a_phones_window_the_tapes_figures_stay_in_reach(self):
        page = make_page(self.directory.name, SHELF, TAPE_FILE)
        b = self.browser
        b.send("Emulation.setDeviceMetricsOverride", width=390, height=844,
               deviceScaleFactor=2, mobile=True)
        b.open(page)
        b.click("[data-view=tapes]")
        self.assertLessEqual(b.evaluate("document.documentElement.scrollWidth"), 390,
                             "the page itself does not scroll sideways")
        # The table scrolls inside itself to its last column, the label kept beside it.
        reach = b.evaluate("""(() => {
            const scroll = document.querySelector('#tapes-view .scroll');
            scroll.scrollLeft = scroll.scrollWidth;
            const inView = (e) => { const r = e.getBoundingClientRect();
                return r.left >= 0 && r.right <= innerWidth + 0.5; };
            const heads = Array.from(document.querySelectorAll('#tapes thead th'));
            const named = (text) => heads.find(th => th.textContent === text);
            return { free: inView(named('Free')), over: inView(named('Over')),
                     lent: inView(named('Lent to')),
                     label: document.querySelector('#tapes tbody td').getBoundingClientRect().left
                            - scroll.getBoundingClientRect().left }; })()""")
        self.assertTrue(reach["lent"], reach)
        self.assertAlmostEqual(reach["label"], 0, delta=1, msg=reach)
        for name in ("Free", "Over"):
            b.evaluate("""(() => { const scroll = document.querySelector('#tapes-view .scroll');
                const th = Array.from(document.querySelectorAll('#tapes thead th'))
                    .find(th => th.textContent === %s);
                scroll.scrollLeft = th.offsetLeft - 100; })()""" % json.dumps(name))
            self.assertTrue(b.evaluate("""(() => { const r = Array.from(
                document.querySelectorAll('#tapes thead th')).find(th => th.textContent === %s)
                .getBoundingClientRect(); return r.left >= 0 && r.right <= innerWidth + 0.5; })()"""
                % json.dumps(name)), name)
        self.assertEqual(self.problems(), [])

    def test_the_tape_file_the_copies_and_the_address(self):
        page = make_page(self.directory.name, SHELF, TAPE_FILE,
                         ["--title", "Robin's <tapes>", "--url", ADDRESS])
        b = self.browser
        b.open(page)
        self.assertEqual(b.evaluate("document.title"), "Robin's <tapes>")
        self.assertEqual(b.evaluate("document.querySelector('h1').textContent"), "Robin's <tapes>")
        # The blank tape is a tape of the count.
        self.assertIn("7 items on 4 tapes", b.evaluate(
            "document.querySelector('.summary').textContent"))
        rows = b.evaluate("Object.fromEntries(Array.from(document.querySelectorAll("
                          "'#tapes tbody tr'), tr => [tr.cells[0].textContent,"
                          " Array.from(tr.cells, td => td.textContent.trim()).slice(8)]))")
        self.assertEqual(rows["T-1"], ["VHS", "Shelf 2, box <3>", "mould on the leader",
                                       "Anna, since 2026-11-01, due 2026-11-15 overdue"])
        self.assertEqual(rows["T-2"], ["Betamax", "Box 9", "", ""])
        self.assertEqual(rows["T-5"], ["", "", "", ""])
        # Overdue in words and weight, not by colour alone.
        self.assertEqual(b.evaluate(
            "getComputedStyle(document.querySelector('#tapes .overdue')).fontWeight"), "700")
        # The items of the copied tape link to the copy where they begin (counter 1800 on
        # this deck: 353.7 minutes), the others to nothing.
        links = b.evaluate("Array.from(document.querySelectorAll('#items tbody tr'), tr =>"
                           " [tr.cells[0].textContent, tr.cells[0].querySelector('a.copy')"
                           "?.getAttribute('href') ?? null])")
        self.assertIn(["Café Society", "file:///srv/tapes/T-1%20%281986%29.mkv#t=0"], links)
        self.assertIn(["CAFE SOCIETY", "file:///srv/tapes/T-1%20%281986%29.mkv#t=21225"], links)
        self.assertIn(["Harbour Lights", None], links)
        # The QR code is drawn in the page itself, and leads to its address.
        self.assertEqual(b.evaluate("document.querySelectorAll('svg.qr').length"), 1)
        self.assertEqual(b.evaluate("document.querySelectorAll('img, object, embed').length"), 0)
        self.assertEqual(b.evaluate("document.querySelector('figcaption').textContent"), ADDRESS)
        self.assertEqual(self.requests_beyond(page), [])
        self.assertEqual(self.problems(), [])
        if not shutil.which("zbarimg"):
            self.skipTest("no zbarimg: install Debian's zbar-tools")
        box = b.evaluate("(() => { const r = document.querySelector('svg.qr')"
                         ".getBoundingClientRect(); return [r.x, r.y, r.width, r.height]; })()")
        picture = os.path.join(self.directory.name, "qr.png")
        b.screenshot(picture, clip=box)
        self.assertEqual(decoded_qr(picture), ADDRESS)
        # And on paper.
        if shutil.which("pdftoppm"):
            pdf = os.path.join(self.directory.name, "Catalogue.pdf")
            b.print_to_pdf(pdf)
            subprocess.run(["pdftoppm", "-f", "1", "-l", "1", "-r", "200", "-png", pdf,
                            os.path.join(self.directory.name, "printed")], check=True)
            printed = [f for f in os.listdir(self.directory.name) if f.startswith("printed")]
            self.assertEqual(decoded_qr(os.path.join(self.directory.name, printed[0])), ADDRESS)

    def test_without_javascript_the_tables_are_all_there(self):
        page = make_page(self.directory.name, SHELF)
        b = self.browser
        b.open(page, scripts=False)
        self.assertTrue(b.evaluate("document.querySelector('.controls').hidden"))
        self.assertEqual(column(b, "items", 0), [row.split(",")[0] for row in SHELF])
        self.assertEqual(column(b, "tapes", 0), ["T-1", "T-2", "T-10"])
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
