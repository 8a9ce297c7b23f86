// tapolog counter NAME [--revolutions COUNTER=MINUTES... | --time]: a deck's counter profile
// in the tape file, fitted from readings, or shown.

#include "cli/Command.h"
#include "cli/TapeShelf.h"
#include "platform/SafeText.h"

#include <charconv>
#include <cstdio>

namespace {

// Minutes as typed: a number ("151.8") or hours and minutes ("2:31").
std::optional<double> TypedMinutes(const std::string& text) {
    // A colon means hours and minutes. Adding ":00" turns "2:31" into "2:31:00" for
    // ParseTimeCounter, and its result is returned as minutes: 151.
    const auto colon = text.find(':');
    if (colon != std::string::npos) {
        const auto whole = ParseTimeCounter(text + ":00");
        if (whole) return whole;
        return std::nullopt;
    }
    double minutes = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), minutes);
    // The number must take up the whole text, so "151.8x" is refused, and so is an empty text.
    // Writing !(minutes >= 0) instead of minutes < 0 also refuses "nan", which from_chars accepts
    // and which compares false either way.
    if (error != std::errc{} || end != text.data() + text.size() || !(minutes >= 0))
        return std::nullopt;
    return minutes;
}

// Gives six significant digits without trailing zeros: 0.0123456789 becomes "0.0123457". Run reads
// this text back with std::stod, so it has to stay a plain number with no unit or grouping.
std::string Significant(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

std::string Constants(const CounterProfile& profile) {
    return "A = " + Significant(profile.a) + ", B = " + Significant(profile.b);
}

// With neither flag the command shows a profile, with --time it stores one that needs no
// constants, and with --revolutions it fits and stores one. Check must run once before Run, since
// it appends the parsed readings to pairs, which Run fits.
class CounterCommand : public ShellCommand {
  public:
    void Define(CLI::App& command) override {
        command.add_option("NAME", name, "the counter profile's name")->required();
        command.add_option("READING", readings,
                           "COUNTER=MINUTES: a counter reading and the minutes\n"
                           "from the start of the tape it was found at");
        command.add_flag("--revolutions", revolutions,
                         "a counter of reel revolutions, fitted from two or more\nREADINGs");
        command.add_flag("--time", time, "a counter that shows h:mm:ss");
        command.add_flag("-q,--quiet", quiet, "no summary line at the end");
    }

    void Check() override {
        if (name.empty() || name.find_first_of("\r\n") != std::string::npos)
            throw UsageError("NAME: a counter profile needs a name of one line");
        if (revolutions && time)
            throw UsageError("--revolutions and --time: a counter is one or the other");
        if (!readings.empty() && !revolutions)
            throw UsageError("READING: readings are for --revolutions");
        // This counts the readings only. Whether they determine a profile is known when
        // FitRevolutions answers in Run, and a refusal there is a CommandFailure, not a
        // UsageError.
        if (revolutions && readings.size() < 2)
            throw UsageError("--revolutions needs two readings or more to fit the counter");
        for (const std::string& reading : readings) {
            // The reading is split at its first '='. Without one, both halves become nullopt and
            // the single test below reports it. "3140=2:31" gives counter 3140 and 151 minutes.
            const auto equals = reading.find('=');
            const auto counter = equals == std::string::npos
                                     ? std::nullopt
                                     : ParseRevolutions(reading.substr(0, equals));
            const auto minutes = equals == std::string::npos
                                     ? std::nullopt
                                     : TypedMinutes(reading.substr(equals + 1));
            if (!counter || !minutes)
                throw UsageError("READING: a reading is COUNTER=MINUTES (3140=151.8), not '" +
                                 reading + "'");
            pairs.push_back({*counter, *minutes});
        }
    }

    int Run() override {
        TapeShelf shelf(underDirectory, Access::Writing);
        if (!revolutions && !time) {
            const auto profile = shelf.tapes.Counter(name);
            if (!profile)
                throw CommandFailure("no counter profile " + name + " in " + shelf.Shown());
            std::printf("%s\n", (name + ": " +
                                 (profile->kind == CounterKind::Time
                                      ? std::string("time, h:mm:ss")
                                      : "revolutions, " + Constants(*profile)))
                                    .c_str());
            return 0;
        }
        std::string said = "counter " + name + ": ";
        if (time) {
            shelf.tapes.SetCounter(name, CounterProfile{CounterKind::Time});
            said += "time, h:mm:ss";
        } else {
            // An empty fit throws before SetCounter and Save are reached, so a failed fit replaces
            // no profile.
            const auto fit = FitRevolutions(pairs);
            if (!fit)
                throw CommandFailure("the readings fix no counter: they need two counters or "
                                     "more, the minutes rising with them");
            // Six significant digits are far finer than any counter reads, and stay legible.
            CounterProfile rounded = fit->profile;
            // Reading each value back from its own text makes the stored constants the ones the
            // summary prints: 0.0123456789 is kept as 0.0123457. The largest error reported is
            // that of the fit before this rounding.
            rounded.a = std::stod(Significant(rounded.a));
            rounded.b = std::stod(Significant(rounded.b));
            shelf.tapes.SetCounter(name, rounded);
            char error[64];
            std::snprintf(error, sizeof error, "%.2f", fit->largestError);
            said += "revolutions, " + Constants(fit->profile) + ", at most " + error +
                    " minutes off at the " + std::to_string(pairs.size()) + " readings";
        }
        // Saving comes before the summary, so that line appears only once Save has returned.
        // --quiet drops the summary but not the warnings.
        PrintWarnings(shelf.Save());
        if (!quiet) PrintErrorLine(said + " (" + shelf.Shown() + ")");
        return 0;
    }

  private:
    std::string name;
    std::vector<std::string> readings;
    std::vector<CounterReading> pairs;
    bool revolutions = false, time = false;
};

} // namespace

std::unique_ptr<ShellCommand> MakeCounterCommand() {
    return std::make_unique<CounterCommand>();
}
