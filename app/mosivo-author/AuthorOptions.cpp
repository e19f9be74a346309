/*
 * Turns argv into an AuthorOptions by way of CLI11. Options are bound straight to the fields of
 * the caller's struct, so a field whose option is left out keeps the default the struct gave it.
 * Several commands bind the same field, such as contentDir or out, which works because at most one
 * command is accepted per run. After a good parse the command that was seen sets o.command, while
 * no command leaves it at interactive. The result is an exit code when the program should end at
 * once, or nullopt when it should go on.
 */
#include "app/mosivo-author/AuthorOptions.h"

#include <iostream>

#include <CLI/CLI.hpp>

std::optional<int> ParseAuthorOptions(int argc, char** argv, AuthorOptions& o) {
    CLI::App cli{"Mosivo level tool. Without a command it opens the interactive tool: lay the hex grid over a "
                 "picture, paint the pieces, rest them in the tray and export the level. The commands cut "
                 "pictures into levels, build and check the packaged content, and publish it signed for the game to fetch."};
    // Left out, this stays empty and RunInteractiveTool picks the default folder. cut and
    // build-content declare a --data of their own and make it required, so no default is used
    // there.
    cli.add_option("--data", o.data, "the tool's data folder (files go to DATA/Resources/...; default: $XDG_DATA_HOME/mosivo-author)");
    cli.add_option("--picture", o.picture, "interactive tool: open this JPEG or PNG at start");
    // Kept as text here: RunInteractiveTool splits it and refuses a malformed size with exit code
    // 2.
    cli.add_option("--window", o.window, "interactive tool: window size WxH in pixels")->capture_default_str();
    cli.add_flag("--headless", o.headless, "interactive tool: run without a window on a virtual clock");
    // Bound to an optional, so that leaving it out differs from 0, which ends the loop before its
    // first frame unless a screenshot is still pending.
    cli.add_option("--seconds", o.seconds, "interactive tool: stop after this much time")->check(CLI::NonNegativeNumber);
    cli.add_option("--screenshot", o.screenshot, "interactive tool: write the tool's frame at --at seconds to this PNG");
    cli.add_option("--at", o.screenshotAt, "time of the screenshot in seconds")->check(CLI::NonNegativeNumber);

    auto* cut = cli.add_subcommand("cut", "cut one picture into a level (or, with --big, a big level)");
    cut->add_option("picture", o.picture, "the picture: JPEG or PNG, any size")->required()->check(CLI::ExistingFile);
    cut->add_option("--data", o.data, "the tool's data folder")->required();
    // Not marked required, because a big level does without it; the test after parsing asks for it
    // otherwise. The check refuses negative numbers, so the default of -1 can only mean that the
    // option was left out. --stars works the same way.
    cut->add_option("--map", o.map, "collection number")->check(CLI::NonNegativeNumber);
    cut->add_option("--level", o.level, "level number in the collection (with --big: the big level's number)")
        ->required()
        ->check(CLI::NonNegativeNumber);
    cut->add_option("--category", o.category, "collection name written to the header");
    cut->add_option("--stars", o.stars, "stars needed to open the collection")->check(CLI::NonNegativeNumber);
    cut->add_option("--columns", o.columns, "grid columns")->required()->check(CLI::Range(1, 64));
    cut->add_option("--rows", o.rows, "grid rows")->required()->check(CLI::Range(1, 64));
    cut->add_option("--pieces", o.pieces, "pieces (per small level with --big)")->required()->check(CLI::Range(1, 400));
    cut->add_option("--seed", o.seed, "seed of the pieces and the tray layout");
    cut->add_flag("--big", o.big, "record several small levels and write a big level under WeeklyLevels");
    cut->add_option("--small-levels", o.smallLevels, "with --big: number of small levels")
        ->capture_default_str()
        ->check(CLI::Range(1, 64));
    // runCut lowers this further to the layout's own maximum width, so a value accepted here is
    // not always the one used.
    cut->add_option("--width", o.width, "largest picture width in pixels")->capture_default_str()->check(CLI::Range(16.0, 1000.0));
    // The range starts at 16, so the default of 0 cannot be typed; runCut reads 0 as "no wish" and
    // takes the tallest picture.
    cut->add_option("--height", o.height, "largest picture height in pixels (default: the tallest the level screen takes)")
        ->check(CLI::Range(16.0, 1000.0));
    cut->add_option("--focus-x", o.focusX, "crop centre from the left, 0..1")->check(CLI::Range(0.0, 1.0));
    cut->add_option("--focus-y", o.focusY, "crop centre from the top, 0..1")->check(CLI::Range(0.0, 1.0));
    cut->add_option("--zoom", o.zoom, "zoom into the crop, 1 or more")->check(CLI::Range(1.0, 8.0));

    auto* build = cli.add_subcommand("build-content", "build the packaged content from a recipe");
    build->add_option("recipe", o.recipe, "the recipe (JSON)")->required()->check(CLI::ExistingFile);
    build->add_option("--data", o.data, "the tool's data folder to build into")->required();
    build->add_option("--pictures", o.pictures, "folder the recipe's picture paths are relative to");
    build->add_flag("--clean", o.clean, "remove DATA/Resources/Maps before building");

    auto* check = cli.add_subcommand("check", "validate packaged content and print each level's difficulty; exit 1 with one line per fault");
    // ExistingDirectory proves only that the folder is there, not that Maps/ is inside it.
    check->add_option("content", o.contentDir, "the folder that holds Maps/")->required()->check(CLI::ExistingDirectory);

    auto* preview = cli.add_subcommand("preview", "draw one packaged level as the level screen lays it out");
    preview->add_option("content", o.contentDir, "the folder that holds Maps/")->required()->check(CLI::ExistingDirectory);
    preview->add_option("--map", o.map, "collection number")->required()->check(CLI::NonNegativeNumber);
    preview->add_option("--level", o.level, "level number")->required()->check(CLI::NonNegativeNumber);
    // Shares o.out with publish, where it names a folder instead of a PNG file.
    preview->add_option("--out", o.out, "PNG file to write")->required();
    preview->add_flag("--short", o.shortLayout, "the short screen's layout instead of the tall one");

    auto* bakeArt = cli.add_subcommand("bake-art", "draw the game's interface art into CONTENTDIR/ui (start-up reads it)");
    bakeArt->add_option("content", o.contentDir, "the folder that holds Maps/")->required()->check(CLI::ExistingDirectory);

    auto* keygen = cli.add_subcommand("keygen", "write a new signing key pair: KEYBASE.key (secret) and KEYBASE.pub");
    // Has no existence check, since the two files are there to be written.
    keygen->add_option("keybase", o.keyBase, "path of the two files without their extension")->required();

    auto* publish = cli.add_subcommand("publish", "write a signed static site of the content for the game to fetch");
    publish->add_option("content", o.contentDir, "the folder that holds Maps/")->required()->check(CLI::ExistingDirectory);
    publish->add_option("out", o.out, "the site's folder")->required();
    publish->add_option("--key", o.key, "the secret key file keygen wrote")->required()->check(CLI::ExistingFile);
    publish->add_option("--days", o.days, "a recipe of pictures for dated daily levels")->check(CLI::ExistingFile);
    // The smallest number accepted is 1, which leaves the default of 0 free to mean that no
    // release was asked for.
    publish->add_option("--release", o.release, "the release number (default: the site's last, one more when anything changed)")
        ->check(CLI::Range(int64_t{1}, int64_t{1} << 53));

    // Zero commands is allowed because that is how the interactive tool is started; a second
    // command is a parse error.
    cli.require_subcommand(0, 1);
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // A request for --help arrives here as a ParseError too. exit() prints the help or the
        // error and returns the matching code, 0 for help, which main hands on unchanged.
        return cli.exit(e);
    }
    if (cut->parsed()) {
        o.command = AuthorOptions::Command::cut;
        // CLI11 cannot tie these three to the absence of --big, so they are tested by hand. For
        // example, a cut with --level 3 and the grid options but no --map parses well, then stops
        // here because map is still -1.
        if (!o.big && (o.map < 0 || o.stars < 0 || o.category.empty())) {
            std::cerr << "cut: --map, --stars and --category are needed for a level (not with --big)\n";
            return 2;
        }
    } else if (build->parsed()) {
        o.command = AuthorOptions::Command::buildContent;
    } else if (bakeArt->parsed()) {
        o.command = AuthorOptions::Command::bakeArt;
    } else if (check->parsed()) {
        o.command = AuthorOptions::Command::check;
    } else if (preview->parsed()) {
        o.command = AuthorOptions::Command::preview;
    } else if (keygen->parsed()) {
        o.command = AuthorOptions::Command::keygen;
    } else if (publish->parsed()) {
        o.command = AuthorOptions::Command::publish;
    }
    return std::nullopt;
}
