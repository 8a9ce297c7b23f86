"use strict";
// The catalogue's controls: a search over every field that ignores case and accents,
// sorting by a click on a column's header (a second click reverses), and a switch between
// the items and the tapes. The tables in the page are the data; without this script they
// are shown as they are.
(() => {
    // Rows are drawn a chunk at a time, and more as the reader scrolls near the end, so
    // that a keystroke redraws a screenful and not the whole inventory.
    const Chunk = 60;
    const fold = (text) => (/[^\x00-\x7f]/.test(text)
        ? text.normalize("NFD").replace(/[\u0300-\u036f]/g, "") : text).toLowerCase();
    const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });
    const search = document.getElementById("search");
    const count = document.getElementById("count");

    function View(name, table, noun) {
        const body = table.tBodies[0];
        // A row's texts are read from its cells after the first rows are drawn, a slice at a
        // time while the reader looks, and at once for a search or a sort that comes first.
        const rows = Array.from(body.rows, (tr, index) => ({ tr, index, cells: null, text: "" }));
        let prepared = 0;
        const prepare = (upTo) => {
            for (; prepared < Math.min(upTo, rows.length); ++prepared) {
                const row = rows[prepared];
                row.cells = Array.from(row.tr.cells, (td) => td.textContent);
                row.text = fold(row.cells.join("\n"));
            }
        };
        const prepareLater = () => {
            prepare(prepared + 500);
            if (prepared < rows.length) setTimeout(prepareLater, 0);
        };
        setTimeout(prepareLater, 0);
        const more = document.createElement("button");
        more.type = "button";
        more.className = "more";
        const none = document.createElement("p");
        none.className = "none";
        none.textContent = `No ${noun} match the search.`;
        table.after(more);
        more.before(none);
        let ordered = rows, shown = rows, drawn = 0, words = [], query = "", narrowing = false;
        let sortColumn = -1, descending = false;

        const draw = (upTo) => {
            const fragment = document.createDocumentFragment();
            for (; drawn < Math.min(upTo, shown.length); ++drawn) fragment.append(shown[drawn].tr);
            body.append(fragment);
            more.hidden = drawn >= shown.length;
            none.hidden = shown.length > 0;
            more.textContent = `Show ${Math.min(Chunk, shown.length - drawn)} more`;
        };
        const redraw = () => {
            // A query that goes on from the last one finds a part of what that one found.
            if (words.length > 0) prepare(rows.length);
            const from = narrowing ? shown : ordered;
            shown = words.length === 0 ? ordered
                : from.filter((row) => words.every((word) => row.text.includes(word)));
            narrowing = false;
            body.replaceChildren();
            drawn = 0;
            draw(Chunk);
        };
        more.addEventListener("click", () => draw(drawn + Chunk));
        const nearTheEnd = new IntersectionObserver((seen) => {
            if (!seen.some((entry) => entry.isIntersecting) || drawn >= shown.length) return;
            draw(drawn + Chunk);
            // Observed afresh, it is told again next frame if it is still in reach.
            nearTheEnd.unobserve(more);
            nearTheEnd.observe(more);
        }, { rootMargin: "1200px" });
        nearTheEnd.observe(more);

        const headers = Array.from(table.tHead.rows[0].cells);
        headers.forEach((th, column) => {
            const button = document.createElement("button");
            button.type = "button";
            button.append(...th.childNodes);
            th.append(button);
            button.addEventListener("click", () => {
                prepare(rows.length);
                descending = column === sortColumn && !descending;
                sortColumn = column;
                ordered = rows.slice().sort((a, b) =>
                    collator.compare(a.cells[column], b.cells[column]) || a.index - b.index);
                if (descending) ordered.reverse();
                headers.forEach((other) => other.removeAttribute("aria-sort"));
                th.setAttribute("aria-sort", descending ? "descending" : "ascending");
                redraw();
                view.Count();
            });
        });
        redraw();

        const view = {
            name,
            section: table.closest("section"),
            Filter(typed) {
                const folded = fold(typed);
                narrowing = query !== "" && folded.startsWith(query);
                query = folded;
                words = folded.split(/\s+/).filter((word) => word !== "");
                redraw();
            },
            Count() {
                const all = rows.length.toLocaleString();
                count.textContent = shown.length === rows.length
                    ? `${all} ${noun}`
                    : `${shown.length.toLocaleString()} of ${all} ${noun}`;
            },
            DrawAll() { draw(shown.length); },
        };
        return view;
    }

    const views = [
        View("items", document.getElementById("items"), "items"),
        View("tapes", document.getElementById("tapes"), "tapes"),
    ];
    let current = views[0];
    const switches = Array.from(document.querySelectorAll("[data-view]"));
    const show = (name) => {
        for (const view of views) view.section.hidden = view.name !== name;
        for (const button of switches)
            button.setAttribute("aria-pressed", String(button.dataset.view === name));
        current = views.find((view) => view.name === name);
        current.Filter(search.value);
        current.Count();
    };
    for (const button of switches) button.addEventListener("click", () => show(button.dataset.view));
    search.addEventListener("input", () => {
        current.Filter(search.value);
        current.Count();
    });
    // A printout holds every row the search leaves, not only those drawn so far.
    addEventListener("beforeprint", () => views.forEach((view) => view.DrawAll()));

    document.querySelector(".controls").hidden = false;
    document.documentElement.classList.add("ready");
    show("items");
})();
