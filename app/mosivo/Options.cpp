/*
 * Turns the command line into an Options struct with CLI11. Each option is bound to a field of the
 * caller's struct, so parsing writes the values straight into it, and the two validators at the
 * top refuse bad times and seeds during that parse. The subcommands share the data folder field
 * with the main command and end up as plain flags, which main reads before it opens a window or a
 * store. Checks that need more than the text of one option, such as the window's size, the date
 * and the language, are left to main.
 */
#include "app/mosivo/Options.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>
#include <string>

namespace {

// A time in seconds: a finite number, 0 or more ("nan" and "inf" read as numbers, and neither is a time).
const CLI::Validator kSeconds(
    [](std::string& text) -> std::string {
        // An empty string tells CLI11 that the value is accepted. std::stod stops at the first
        // character it cannot use, so "5s" gives 5 with one character used of two and is refused;
        // text with no number, or one out of range, throws and falls through to the same message.
        try {
            std::size_t used = 0;
            const double value = std::stod(text, &used);
            if (used == text.size() && std::isfinite(value) && value >= 0) return {};
        } catch (const std::exception&) {
        }
        return "wants a finite number of seconds, 0 or more, not \"" + text + "\"";
    },
    "SECONDS");

// A seed: a whole number 0 to 2^64 - 1 in plain digits ("-1" would wrap round, "" is none).
const CLI::Validator kSeed(
    [](std::string& text) -> std::string {
        uint64_t value = 0;
        const char* end = text.data() + text.size();
        // The largest seed has 20 digits, so longer text is refused even when it only has leading
        // zeros.
        const bool digits = !text.empty() && text.size() <= 20 &&
                            text.find_first_not_of("0123456789") == std::string::npos;
        if (digits) {
            // Twenty digits can still be too many: 18446744073709551616 passes the digit test, but
            // from_chars reports it out of range and the refusal below is returned.
            const auto [at, error] = std::from_chars(text.data(), end, value);
            if (error == std::errc() && at == end) return {};
        }
        return "wants a whole number from 0 to 18446744073709551615, not \"" + text + "\"";
    },
    "N");

}  // namespace

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Mosivo, a picture puzzle of hexagon pieces"};
    cli.set_version_flag("--version", "mosivo " MOSIVO_VERSION, "print the game's version and stop");
    cli.add_option("--content", o.content,
                   "folder that holds Maps/ with at least Maps/Map 000 (default: the packaged content)");
    cli.add_option("--data-dir", o.dataDir, "persistent data folder (default: $XDG_DATA_HOME/mosivo)");
    // Only stored as text here; main's parseWindow splits it and enforces the sides.
    cli.add_option("--window", o.window, "window (or headless surface) size WxH in pixels, 160 to 8192 on a side")
        ->capture_default_str();
    cli.add_option("--seed", o.seed, "seed of the random source, 0 to 18446744073709551615")->check(kSeed);
    cli.add_option("--now", o.now, "start the local clock at \"YYYY-MM-DD HH:MM:SS\"; it then advances with game time");
    auto* headless = cli.add_flag("--headless", o.headless, "run without a window on a virtual clock, as fast as possible");
    cli.add_flag("--draw-every-frame", o.drawEveryFrame, "with --headless: render every frame as a window would (for measuring)")
        ->needs(headless);
    // Left unset, the run has no time limit; 0 is a limit already reached, so the loop stops
    // before its first step.
    cli.add_option("--seconds", o.seconds, "stop after this much game time")->check(kSeconds);
    cli.add_flag("--autoplay", o.autoplay, "play the levels through pointer events, as a person would");
    cli.add_option("--levels", o.levels, "with --autoplay: stop after this many wins")->check(CLI::NonNegativeNumber);
    cli.add_flag("--watch-ads", o.watchAds,
                 "with --autoplay: take every advert offer and watch it to the end (else decline them)");
    // main compares these exact words and plays the campaign for anything but the two daily ones,
    // so a new mode must be added in both places.
    cli.add_option("--mode", o.mode, "with --autoplay: what to play from the map (campaign, daily-puzzle, daily-challenge)")
        ->check(CLI::IsMember({"campaign", "daily-puzzle", "daily-challenge"}))
        ->capture_default_str();
    cli.add_option("--settings", o.settings,
                   "deployment settings (JSON) replacing the packaged deployment.json: advert provider, "
                   "remote settings and analytics addresses, store and community pages, feedback mail");
    cli.add_flag("--play-test", o.playTest,
                 "a fresh player gets collection 0's first level as an ordinary level, without the tutorial "
                 "(the level tool's play test)");
    auto* picture = cli.add_option("--picture", o.picture,
                                   "start with the creation panel of an own puzzle open on this JPEG or PNG (a shared "
                                   "puzzle's file is imported and opened)");
    // The range applies only to a value that is given; without the option the field stays 0, the
    // panel's default.
    cli.add_option("--pieces", o.pieces, "with --picture: the piece count to choose (6 to 100; the nearest offered is taken)")
        ->check(CLI::Range(6, 100))
        ->needs(picture);
    cli.add_option("--share-to", o.shareTo, "with --picture and --autoplay: write the puzzle's share file here after the win")
        ->needs(picture);
    cli.add_option("--lang", o.lang,
                   "the language of this run, a catalogue code such as de, pt-BR or vi (content/lang/CODE.json); "
                   "not stored (default: the one chosen in the settings, else the system's)");
    cli.add_option("--screenshot", o.screenshot, "write the frame shown at --at seconds to this PNG");
    cli.add_option("--at", o.screenshotAt, "game time of the screenshot in seconds")->check(kSeconds);

    auto* prefs = cli.add_subcommand("prefs", "the player's stored values");
    auto* dump = prefs->add_subcommand("dump", "print the key-value store as one JSON object (reads only; exit 1 when it cannot be read)");
    // Bound to the same field as the main option, so the folder may be named before or after the
    // subcommand.
    dump->add_option("--data-dir", o.dataDir, "persistent data folder");
    prefs->require_subcommand(1);
    auto* puzzles = cli.add_subcommand("puzzles", "the player's own puzzles");
    auto* list = puzzles->add_subcommand(
        "list", "print the stored own puzzles, newest first, one JSON line each (id, pieces, picture size, state); reads only");
    list->add_option("--data-dir", o.dataDir, "persistent data folder");
    puzzles->require_subcommand(1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Help is a success; every refused command line ends with the one code outside checks expect.
        const int code = cli.exit(e);
        // Help and version also arrive as exceptions, with code 0; CLI11's various error codes all
        // become 2.
        return code == 0 ? 0 : 2;
    }
    // Known only after a successful parse.
    o.prefsDump = dump->parsed();
    o.puzzlesList = list->parsed();
    return std::nullopt;
}
