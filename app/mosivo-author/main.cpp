// mosivo-author: the level tool. The batch commands cut a picture into a level, build the packaged
// content from its recipe, check packaged content, draw a level as the level screen shows it and
// publish content signed for the game to fetch; without a command the interactive tool opens.
#include <iostream>

#include "app/mosivo-author/AuthorOptions.h"
#include "app/mosivo-author/ToolMain.h"
#include "authoring/ContentBuilder.h"
#include "authoring/ContentChecker.h"
#include "authoring/ContentRecipe.h"
#include "cutter/ContentPaths.h"
#include "authoring/ContentPublisher.h"
#include "cutter/LevelCutter.h"
#include "authoring/LevelPreview.h"
#include "board/LevelData.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/Texture.h"
#include "scenes/LevelLayout.h"
#include "scenes/ThemeArt.h"

namespace {

// Returns the requested height only when it is above 0 and below the layout's tallest picture. If
// the tallest were 900, a request of 500 would give 500, while 0 and 950 would both give 900.
float trayHeightLimit(float requested) {
    float tallest = scenes::LevelLayout::MaxPictureHeight();
    return requested > 0 && requested < tallest ? requested : tallest;
}

// Copies the options into CutSettings and lets LevelCutter do the work. Both ways of cutting
// return an optional plan and explain a failure through `why`, so one error path serves them both.
int runCut(const AuthorOptions& o) {
    std::shared_ptr<engine::Texture> source = engine::Texture::LoadFromFile(o.picture);
    if (!source) return 1;  // the loader has said why
    CutSettings settings;
    settings.columns = o.columns;
    settings.rows = o.rows;
    settings.pieces = o.pieces;
    settings.seed = o.seed;
    // The command line accepts widths up to 1000 whatever the layout allows, so the layout's
    // maximum is applied here.
    settings.maxWidth = std::min(o.width, scenes::LevelLayout::kMaxPictureWidth);
    settings.maxHeight = trayHeightLimit(o.height);
    settings.focus = {o.focusX, o.focusY};
    settings.zoom = o.zoom;
    // The tray's area comes in as a function of the level layout, the same one that building,
    // checking and publishing are given.
    LevelCutter cutter(&scenes::LevelLayout::TrayArea);
    std::string why;
    // With --big, o.level is the number of the big level, and map, category and stars are not
    // passed on at all.
    std::optional<LevelCutter::Plan> plan =
        o.big ? cutter.CutBigLevel(*source, settings, o.smallLevels, o.data, o.level, &why)
              : cutter.CutLevel(*source, settings, o.data, {o.map, o.level, o.category, o.stars}, &why);
    if (!plan) {
        engine::Log::Error("cut " + o.picture + ": " + why);
        return 1;
    }
    engine::Log::Info("cut " + o.picture + ": " + LevelCutter::Describe(*plan));
    return 0;
}

// Loads the whole recipe before the builder is started, so a recipe that cannot be loaded returns
// 1 before Build, and with it --clean, gets to run.
int runBuild(const AuthorOptions& o) {
    std::string why;
    std::optional<ContentRecipe> recipe =
        ContentRecipe::Load(o.recipe, o.pictures, scenes::LevelLayout::MaxPictureHeight(), &why);
    if (!recipe) {
        engine::Log::Error(why);
        return 1;
    }
    ContentBuilder builder(&scenes::LevelLayout::TrayArea);
    return builder.Build(*recipe, o.data, o.clean) ? 0 : 1;
}

// Prints the figures, the curve notes, the faults and a summary to standard output, in that order.
// Only faults make the exit code 1; curve notes are for information.
int runCheck(const AuthorOptions& o) {
    // The report names every fault once; the readers' own log lines would only repeat them.
    engine::Log::SetQuiet(true);
    ContentChecker checker(&scenes::LevelLayout::TrayArea);
    ContentChecker::Report report = checker.Check(o.contentDir);
    // Quiet mode is a setting of the whole log, so it is lifted as soon as the check is over.
    engine::Log::SetQuiet(false);
    for (const ContentChecker::Report::LevelFigure& figure : report.figures)
        std::cout << ContentChecker::Describe(figure) << "\n";
    for (const std::string& note : report.curveNotes) std::cout << "curve: " << note << "\n";
    for (const std::string& fault : report.faults) std::cout << fault << "\n";
    std::cout << report.Summary() << std::endl;
    return report.faults.empty() ? 0 : 1;
}

// Loads one level's text and picture from the content folder, lays them out with the tall or the
// short screen's measures and saves the result as a PNG.
int runPreview(const AuthorOptions& o) {
    // The root has to be set before the two loads below, which name their resources by collection
    // and level number only.
    engine::Resources::SetRoot(o.contentDir);
    std::optional<std::string> text = engine::Resources::LoadText(ContentPaths::LevelResource(o.map, o.level));
    std::shared_ptr<engine::Texture> picture = engine::Resources::LoadTexture(ContentPaths::PictureResource(o.map, o.level));
    // Both are needed: the text describes the level and the picture is what gets drawn, so either
    // one missing ends with the same message.
    if (!text || !picture) {
        engine::Log::Error("preview: no level " + ContentPaths::LevelResource(o.map, o.level) + " with a picture");
        return 1;
    }
    LevelData level(*text, o.map, o.level, ContentPaths::LevelResource(o.map, o.level));
    // The two layouts are constants of LevelLayout, so a reference is enough and nothing is
    // copied.
    const scenes::LevelScreenLayout& layout = o.shortLayout ? scenes::LevelLayout::kShort : scenes::LevelLayout::kTall;
    LevelPreview::Frame frame{layout.tightestHeight, layout.layoutScale, layout.boardPos,
                              scenes::LevelLayout::kTitleBand, layout.playRowHeight};
    return LevelPreview::Render(level, *picture, frame)->SavePNG(o.out) ? 0 : 1;
}

}  // namespace

// Parses the options, then runs exactly one command and returns its exit code. The commands that
// report success as a bool are turned into 0 or 1 here.
int main(int argc, char** argv) {
    AuthorOptions options;
    // A value here means the run is already over, and it may be 0, as after --help. The test is
    // therefore whether a code is present, not whether it is nonzero.
    if (std::optional<int> exit = ParseAuthorOptions(argc, argv, options)) return *exit;
    switch (options.command) {
        case AuthorOptions::Command::cut: return runCut(options);
        case AuthorOptions::Command::buildContent: return runBuild(options);
        case AuthorOptions::Command::check: return runCheck(options);
        case AuthorOptions::Command::preview: return runPreview(options);
        case AuthorOptions::Command::bakeArt: return scenes::ThemeArt::Bake(options.contentDir) ? 0 : 1;
        case AuthorOptions::Command::keygen: return ContentPublisher::Keygen(options.keyBase) ? 0 : 1;
        // The braces give the publisher a scope of its own, which C++ needs for a variable
        // initialised inside a case that other labels follow.
        case AuthorOptions::Command::publish: {
            ContentPublisher publisher(&scenes::LevelLayout::TrayArea, scenes::LevelLayout::MaxPictureHeight());
            return publisher.Publish({options.contentDir, options.out, options.key, options.days, options.release}) ? 0 : 1;
        }
        // Leaves the switch for the call below. Listing it without a default lets a compiler warn
        // when a new command has no case.
        case AuthorOptions::Command::interactive: break;
    }
    return RunInteractiveTool(options, argv[0]);
}
