/*
 * Turns the column headers of an incoming file, and the field names given in options, into Field
 * values. Two routes lead there: a user's map, compared as written save for letter case, and a
 * built-in word list, compared by folded key. The word list is put together once from the field
 * table and the words below, then folded, sorted and searched by bisection. A header reaches it
 * only when the map has no entry for it. A bad name in a map throws, while one in a column list
 * comes back to the caller as text.
 */
#include "exchange/Columns.h"

#include "catalogue/FieldValue.h"
#include "exchange/ExportedFields.h"

#include "catalogue/AccentFold.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <strings.h>

namespace {

// The words of spreadsheets' headers, by field: English, then German, French, Spanish,
// Italian and Dutch. A word people use for more than one thing ("Name", "Genre", "Nr.") is
// not here; --map names it.
constexpr HeaderWord Words[] = {
    {"Title", Field::ShowTitle},
    {"Show", Field::ShowTitle},
    {"Series", Field::ShowTitle},
    {"Programme", Field::ShowTitle},
    {"Program", Field::ShowTitle},
    {"Film", Field::ShowTitle},
    {"Movie", Field::ShowTitle},
    {"Titel", Field::ShowTitle},
    {"Sendung", Field::ShowTitle},
    {"Serie", Field::ShowTitle},
    {"Titre", Field::ShowTitle},
    {"Émission", Field::ShowTitle},
    {"Título", Field::ShowTitle},
    {"Película", Field::ShowTitle},
    {"Programa", Field::ShowTitle},
    {"Titolo", Field::ShowTitle},
    {"Programma", Field::ShowTitle},
    {"Episode", Field::EpisodeTitle},
    {"Subtitle", Field::EpisodeTitle},
    {"Folge", Field::EpisodeTitle},
    {"Episodentitel", Field::EpisodeTitle},
    {"Untertitel", Field::EpisodeTitle},
    {"Épisode", Field::EpisodeTitle},
    {"Sous-titre", Field::EpisodeTitle},
    {"Episodio", Field::EpisodeTitle},
    {"Capítulo", Field::EpisodeTitle},
    {"Puntata", Field::EpisodeTitle},
    {"Aflevering", Field::EpisodeTitle},
    {"Year", Field::DateYear},
    {"Date", Field::DateYear},
    {"Released", Field::DateYear},
    {"Release Date", Field::DateYear},
    {"Jahr", Field::DateYear},
    {"Datum", Field::DateYear},
    {"Erscheinungsjahr", Field::DateYear},
    {"Année", Field::DateYear},
    {"Date de sortie", Field::DateYear},
    {"Año", Field::DateYear},
    {"Fecha", Field::DateYear},
    {"Anno", Field::DateYear},
    {"Data", Field::DateYear},
    {"Jaar", Field::DateYear},
    {"Cast", Field::Starring},
    {"Actors", Field::Starring},
    {"Actor", Field::Starring},
    {"Stars", Field::Starring},
    {"Darsteller", Field::Starring},
    {"Besetzung", Field::Starring},
    {"Schauspieler", Field::Starring},
    {"Acteurs", Field::Starring},
    {"Distribution", Field::Starring},
    {"Interprètes", Field::Starring},
    {"Actores", Field::Starring},
    {"Reparto", Field::Starring},
    {"Intérpretes", Field::Starring},
    {"Attori", Field::Starring},
    {"Interpreti", Field::Starring},
    {"Rolverdeling", Field::Starring},
    {"Spelers", Field::Starring},
    {"Tape", Field::TapeLabel},
    {"Tape Number", Field::TapeLabel},
    {"Tape No.", Field::TapeLabel},
    {"Label", Field::TapeLabel},
    {"Cassette", Field::TapeLabel},
    {"Band", Field::TapeLabel},
    {"Kassette", Field::TapeLabel},
    {"Bandnummer", Field::TapeLabel},
    {"Etikett", Field::TapeLabel},
    {"Cinta", Field::TapeLabel},
    {"Casete", Field::TapeLabel},
    {"Nastro", Field::TapeLabel},
    {"Videocassetta", Field::TapeLabel},
    {"Counter", Field::TapeCounter},
    {"Position", Field::TapeCounter},
    {"Zählwerk", Field::TapeCounter},
    {"Zähler", Field::TapeCounter},
    {"Bandzählwerk", Field::TapeCounter},
    {"Compteur", Field::TapeCounter},
    {"Contador", Field::TapeCounter},
    {"Contatore", Field::TapeCounter},
    {"Teller", Field::TapeCounter},
    {"Tellerstand", Field::TapeCounter},
    {"Minutes", Field::LengthMin},
    {"Runtime", Field::LengthMin},
    {"Running Time", Field::LengthMin},
    {"Duration", Field::LengthMin},
    {"Länge", Field::LengthMin},
    {"Minuten", Field::LengthMin},
    {"Dauer", Field::LengthMin},
    {"Laufzeit", Field::LengthMin},
    {"Spieldauer", Field::LengthMin},
    {"Durée", Field::LengthMin},
    {"Duración", Field::LengthMin},
    {"Minutos", Field::LengthMin},
    {"Durata", Field::LengthMin},
    {"Minuti", Field::LengthMin},
    {"Lengte", Field::LengthMin},
    {"Duur", Field::LengthMin},
    {"Speelduur", Field::LengthMin},
    {"Key Phrase", Field::KeyPhrases},
    {"Keywords", Field::KeyPhrases},
    {"Keyword", Field::KeyPhrases},
    {"Tags", Field::KeyPhrases},
    {"Subjects", Field::KeyPhrases},
    {"Stichwörter", Field::KeyPhrases},
    {"Stichworte", Field::KeyPhrases},
    {"Schlagwörter", Field::KeyPhrases},
    {"Schlagworte", Field::KeyPhrases},
    {"Schlüsselwörter", Field::KeyPhrases},
    {"Mots-clés", Field::KeyPhrases},
    {"Palabras clave", Field::KeyPhrases},
    {"Etiquetas", Field::KeyPhrases},
    {"Parole chiave", Field::KeyPhrases},
    {"Etichette", Field::KeyPhrases},
    {"Trefwoorden", Field::KeyPhrases},
    {"Sleutelwoorden", Field::KeyPhrases},
    {"Comment", Field::Comments},
    {"Notes", Field::Comments},
    {"Note", Field::Comments},
    {"Remarks", Field::Comments},
    {"Bemerkungen", Field::Comments},
    {"Bemerkung", Field::Comments},
    {"Kommentar", Field::Comments},
    {"Kommentare", Field::Comments},
    {"Notizen", Field::Comments},
    {"Anmerkungen", Field::Comments},
    {"Remarques", Field::Comments},
    {"Commentaires", Field::Comments},
    {"Commentaire", Field::Comments},
    {"Comentarios", Field::Comments},
    {"Notas", Field::Comments},
    {"Observaciones", Field::Comments},
    {"Commenti", Field::Comments},
    {"Osservazioni", Field::Comments},
    {"Opmerkingen", Field::Comments},
    {"Notities", Field::Comments},
    {"Commentaar", Field::Comments},
};

// The fields' labels and shell names, then the words above.
const std::vector<HeaderWord>& AllHeaderWords() {
    // Built on the first call and kept for the rest of the run, so the references and spans handed
    // out stay valid.
    static const std::vector<HeaderWord> all = [] {
        std::vector<HeaderWord> words;
        for (int f = 0; f < FieldCount; ++f) {
            // A HeaderWord holds a bare pointer, so the string FieldName gives must live as long
            // as this list.
            words.push_back({FieldName(Field(f)).c_str(), Field(f)});
            words.push_back({FieldTable[static_cast<std::size_t>(f)].shellName, Field(f)});
        }
        words.insert(words.end(), std::begin(Words), std::end(Words));
        return words;
    }();
    return all;
}

// Every word's key with its field, in the keys' order, for a search.
const std::vector<std::pair<std::string, Field>>& KeyedWords() {
    static const std::vector<std::pair<std::string, Field>> keyed = [] {
        std::vector<std::pair<std::string, Field>> keys;
        for (const HeaderWord& word : AllHeaderWords())
            keys.emplace_back(HeaderKey(word.word), word.field);
        // Pairs sort by key, then by field. Should two fields share a key, the one that comes
        // first in Field is found.
        std::sort(keys.begin(), keys.end());
        // unique drops neighbours only, hence the sort before it. "Episode" and "Épisode" both
        // fold to "episode" with the same field and leave one entry.
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        return keys;
    }();
    return keyed;
}

// The sizes are compared first, so "Show" does not match "Show Title", and they bound strncasecmp,
// since a string_view need not end in a zero byte. Bytes are compared one by one: "É" and "é"
// count as different.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && strncasecmp(a.data(), b.data(), a.size()) == 0;
}

// The field of a label or a shell name, as a map names it.
std::optional<Field> FieldLabelled(std::string_view name) {
    // The spreadsheet words are not looked at here, so a word such as "Titel" does not serve as a
    // map's FIELD.
    name = TrimmedText(name);
    for (int f = 0; f < FieldCount; ++f)
        if (SameName(name, FieldName(Field(f))) ||
            SameName(name, FieldTable[static_cast<std::size_t>(f)].shellName))
            return Field(f);
    return std::nullopt;
}

std::optional<Field> FieldNamed(std::string_view name) {
    const std::string key = HeaderKey(name);
    const auto& keyed = KeyedWords();
    const auto found = std::lower_bound(keyed.begin(), keyed.end(), key,
                                        [](const std::pair<std::string, Field>& entry,
                                           const std::string& k) { return entry.first < k; });
    // The end is tested before found is read. A header with no letters or digits outside
    // parentheses, such as "#" or "(Min.)", has an empty key and names nothing.
    if (found == keyed.end() || found->first != key || key.empty()) return std::nullopt;
    return found->second;
}

} // namespace

std::span<const HeaderWord> HeaderWords() {
    return AllHeaderWords();
}

std::string HeaderKey(std::string_view header) {
    std::string key;
    int parentheses = 0;
    // Pure ASCII headers skip the accent folding, and text then views the caller's header
    // directly. Otherwise it views folded, which must stay alive until the key is done.
    const bool ascii = std::all_of(header.begin(), header.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    const std::string folded = ascii ? std::string() : WithoutAccents(header);
    std::string_view text = ascii ? header : std::string_view(folded);
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        // Depth is counted, so parentheses may nest. An opening one never closed drops the rest,
        // "Length (min" giving "length"; a closing one with no partner is dropped as punctuation.
        if (c == '(')
            ++parentheses;
        else if (c == ')' && parentheses > 0)
            --parentheses;
        else if (parentheses > 0)
            continue;
        else if (std::isalnum(static_cast<unsigned char>(c)))
            key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        else if (text.substr(at).starts_with("ß")) {
            // In UTF-8 "ß" takes two bytes, and this step together with the loop's own passes
            // both. The test must come before the one for bytes from 0x80 up, which would copy "ß"
            // unchanged.
            key += "ss";
            ++at;
        } else if (static_cast<unsigned char>(c) >= 0x80) {
            key += c; // a letter beyond those the accents come off, as it is
        }
    }
    return key;
}

// Takes one pair a pass until only blanks are left, so an empty map or a comma at the end is
// accepted. An empty pair in the middle, as in "Name=show,,Actors=starring", throws.
ColumnNames::ColumnNames(std::string_view map) {
    while (!TrimmedText(map).empty()) {
        const std::size_t comma = map.find(',');
        const std::string_view pair = map.substr(0, comma);
        // The test for npos is needed because npos + 1 wraps to 0, and substr(0) would give the
        // same pair again without end.
        map = comma == std::string_view::npos ? std::string_view() : map.substr(comma + 1);
        const std::size_t equals = pair.find('=');
        const std::string_view header = TrimmedText(pair.substr(0, equals));
        // A missing "=" must be caught before equals + 1 is used below: it would wrap to 0 and the
        // whole pair would be read as the field.
        if (equals == std::string_view::npos || header.empty())
            throw std::invalid_argument("'" + std::string(pair) + "' is not HEADER=FIELD");
        const std::optional<Field> field = FieldLabelled(pair.substr(equals + 1));
        if (!field)
            throw std::invalid_argument("'" + std::string(TrimmedText(pair.substr(equals + 1))) +
                                        "' is no field; the fields are " + Known());
        // The header is copied, so the caller's map text may go afterwards. Repeated headers are
        // kept in order, and the first one wins on lookup.
        mapped.emplace_back(header, *field);
    }
}

// The map may override a built-in word: with "Label=show" the header "Label" gives the show title.
// The map's headers are not folded, so "Label (old)" misses that entry and goes on to the word
// list, where the parentheses are dropped.
std::optional<Field> ColumnNames::FieldOf(std::string_view header) const {
    if (const std::optional<Field> field = MappedFieldOf(header)) return field;
    return FieldNamed(TrimmedText(header));
}

std::optional<Field> ColumnNames::MappedFieldOf(std::string_view name) const {
    name = TrimmedText(name);
    for (const auto& [header, field] : mapped)
        if (SameName(name, header)) return field;
    return std::nullopt;
}

std::string ColumnNames::Known() {
    std::string names;
    for (int f = 0; f < FieldCount; ++f)
        names.append(f > 0 ? ", \"" : "\"")
            .append(FieldName(Field(f)))
            .append("\" (")
            .append(FieldTable[static_cast<std::size_t>(f)].shellName)
            .append(")");
    return names;
}

// Fields come back in the order named, and a name given twice gives two columns. Names are looked
// up exactly as they stand between the commas, blanks included.
std::optional<std::vector<Field>> ColumnsNamed(std::string_view names, std::string& unknown) {
    std::vector<Field> columns;
    while (true) {
        const std::size_t comma = names.find(',');
        const std::string_view name = names.substr(0, comma);
        const std::optional<Field> field = FieldOfShellName(name);
        if (!field) {
            unknown = std::string(name);
            return std::nullopt;
        }
        columns.push_back(*field);
        // Must come before the next step, since npos + 1 would wrap to 0, remove nothing and read
        // the last name for ever.
        if (comma == std::string_view::npos) return columns;
        names.remove_prefix(comma + 1);
    }
}
