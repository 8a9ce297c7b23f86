#pragma once
// The tape file's facts as the catalogue page shows them, handed to the page's writer as
// plain text and figures: the tapes' lengths, the tapes no item names, and for each tape
// its kind, place, condition, open loan, and a digitised copy with where on it a recording
// begins.

#include "exchange/html/HtmlCatalogue.h"
#include "shelf/IsoDate.h"
#include "shelf/TapeFile.h"

// Adds what the tape file holds to the page; a loan is overdue when its due date is before
// today. The lengths the file keeps go into the page's lengths (the settings already there
// for the run still win).
void AddTapeFileToPage(const TapeFile& tapes, const IsoDate& today, CataloguePage& page);
