#include "app/mosivo/Options.h"

#include <CLI/CLI.hpp>

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Mosivo, a picture puzzle of hexagon pieces"};
    cli.add_option("--content", o.content, "folder that holds Maps/ (default: the packaged content)");
    cli.add_option("--data-dir", o.dataDir, "persistent data folder (default: $XDG_DATA_HOME/mosivo)");
    cli.add_option("--window", o.window, "window size WxH in pixels")->capture_default_str();
    cli.add_option("--seed", o.seed, "seed of the random source");
    cli.add_option("--now", o.now, "start the local clock at \"YYYY-MM-DD HH:MM:SS\"; it then advances with game time");
    cli.add_flag("--headless", o.headless, "run without a window on a virtual clock, as fast as possible");
    cli.add_option("--seconds", o.seconds, "stop after this much game time")->check(CLI::NonNegativeNumber);
    cli.add_flag("--autoplay", o.autoplay, "play the levels through pointer events, as a person would");
    cli.add_option("--levels", o.levels, "with --autoplay: stop after this many wins")->check(CLI::NonNegativeNumber);
    cli.add_option("--settings", o.settings,
                   "deployment settings (JSON) replacing the packaged deployment.json: advert provider, "
                   "remote settings and analytics addresses, store and community pages, feedback mail");
    cli.add_option("--screenshot", o.screenshot, "write the frame shown at --at seconds to this PNG");
    cli.add_option("--at", o.screenshotAt, "game time of the screenshot in seconds")->check(CLI::NonNegativeNumber);

    auto* prefs = cli.add_subcommand("prefs", "the player's stored values");
    auto* dump = prefs->add_subcommand("dump", "print the key-value store as one JSON object");
    dump->add_option("--data-dir", o.dataDir, "persistent data folder");
    prefs->require_subcommand(1);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    o.prefsDump = dump->parsed();
    return std::nullopt;
}
