/*
 * Checks a finished content folder by walking it as the game does, from number 000 up to the first
 * gap, and gathers every problem found as a line of text instead of stopping at the first. Check
 * goes through the collections, checkCollection through the levels of one, and checkLevel through
 * a level's fields, cells, picture and resting pieces. All three add to the same Report, whose
 * counters and difficulty figures later steps read, so the order of the calls matters. Summary and
 * Describe turn the result into text.
 */
#include "authoring/ContentChecker.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>

#include "cutter/CanvasGrid.h"
#include "cutter/ContentPaths.h"
#include "cutter/Group.h"
#include "cutter/ToolFiles.h"
#include "board/GroupData.h"
#include "board/LevelData.h"
#include "engine/json/Json.h"
#include "engine/resources/Texture.h"

namespace fs = std::filesystem;

namespace {

// The file behind a resource name, with the extensions the resource loader tries, in its order.
std::optional<fs::path> find(const fs::path& root, const std::string& resource,
                             std::initializer_list<const char*> extensions) {
    // The first match wins, so with both a .png and a .jpg present only the .png is looked at. The
    // extension is appended, not substituted, so a dot inside the name survives. A file system
    // error counts as not found.
    for (const char* ext : extensions) {
        fs::path candidate = root / (resource + ext);
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec)) return candidate;
    }
    return std::nullopt;
}
// The bare name comes last; a folder of that name does not match, since only regular files count.
std::optional<fs::path> findText(const fs::path& root, const std::string& resource) {
    return find(root, resource, {".txt", ".json", ""});
}
std::optional<fs::path> findPicture(const fs::path& root, const std::string& resource) {
    return find(root, resource, {".png", ".jpg", ".jpeg"});
}

// Purely lexical, with forward slashes on every platform, so fault lines read the same everywhere.
std::string shown(const fs::path& root, const fs::path& path) {
    return path.lexically_relative(root).generic_string();
}

// Numbers of the sub-folders called "<prefix>NNN" (three or more digits).
std::set<int> numberedFolders(const fs::path& folder, const std::string& prefix) {
    std::set<int> numbers;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries, and so an empty
    // set, instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (!entry.is_directory(ec)) continue;
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::string digits = name.substr(prefix.size());
        // The limit of six digits keeps std::stoi within int, at most 999999. "Map 12" is passed
        // over, while "Map 012" gives 12. The unsigned char parameter matters because isdigit is
        // undefined for negative values.
        if (digits.size() < 3 || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
            continue;
        numbers.insert(std::stoi(digits));
    }
    return numbers;
}

// Text parsed as a JSON object, or a fault line.
std::optional<engine::Json> readObject(const fs::path& root, const fs::path& file,
                                       std::vector<std::string>& faults) {
    // An empty result means the fault has already been added, so callers just skip what depends on
    // the document.
    std::optional<std::string> text = ToolFiles::ReadText(file);
    if (!text) {
        faults.push_back(shown(root, file) + ": cannot be read");
        return std::nullopt;
    }
    std::optional<engine::Json> json = engine::Json::Parse(*text, file.string());
    if (!json || !json->IsObject()) {
        faults.push_back(shown(root, file) + ": not a JSON object");
        return std::nullopt;
    }
    return json;
}

// Goes by the JSON type, not the value: 3 passes, while 3.0 and "3" do not. Has is asked first, so
// a missing key is simply false.
bool isInteger(const engine::Json& object, const char* key) {
    return object.Has(key) && object.Get(key).Raw().is_number_integer();
}

std::string cellText(PosID p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

}  // namespace

// A single fault replaces the whole "content OK" line. Curve notes are not faults and do not
// change the summary.
std::string ContentChecker::Report::Summary() const {
    std::ostringstream line;
    if (!faults.empty()) {
        line << faults.size() << (faults.size() == 1 ? " fault" : " faults") << " in " << collections
             << " collections, " << levels << " levels";
        return line.str();
    }
    line << "content OK: " << collections << " collections, " << levels << " levels, " << pieces << " pieces, "
         << cells << " cells";
    if (dailyMap >= 0) line << "; Daily Puzzle is " << ContentPaths::MapFolderName(dailyMap) << " with " << dailyLevels << " levels";
    return line.str();
}

std::string ContentChecker::Describe(const Report::LevelFigure& f) {
    std::ostringstream line;
    line.setf(std::ios::fixed);
    line << f.name << ": " << f.figure.pieces << (f.figure.pieces == 1 ? " piece" : " pieces");
    // The precision stays set until it is changed, so likeness gets two decimals and difficulty
    // one: 0.437 prints as 0.44 and 5.25 as a single decimal.
    line.precision(2);
    line << ", likeness " << f.figure.likeness;
    line.precision(1);
    line << ", fits " << f.figure.places << " places, difficulty " << f.figure.value;
    return line.str();
}

ContentChecker::Report ContentChecker::Check(const fs::path& contentDir) const {
    Report report;
    const fs::path maps = contentDir / "Maps";
    std::error_code ec;
    if (!fs::is_directory(maps, ec)) {
        report.faults.push_back("Maps: missing");
    } else {
        // The game reads collections from 000 until the first one without a header.
        int mapID = 0;
        while (findText(contentDir, ContentPaths::HeaderResource(mapID))) checkCollection(contentDir, mapID++, report);
        // The loop stops at the first number without a header, so mapID is now both the count of
        // collections and the first number the game does not reach. A header with broken JSON
        // still counts, as only the file's presence is tested.
        report.collections = mapID;
        if (mapID == 0) report.faults.push_back("Maps/Map 000/Map Content: missing, so there is no collection");
        // Looks for folders beyond the end of the numbering. With headers in 000 and 001 only, a
        // folder 002 is reported as the place where it ends and a folder 005 as never read.
        for (int number : numberedFolders(maps, "Map ")) {
            if (number < mapID) continue;
            std::string folder = "Maps/" + ContentPaths::MapFolderName(number);
            if (number == mapID)
                report.faults.push_back(folder + ": no Map Content header, so the numbering ends here");
            else
                report.faults.push_back(folder + ": never read, the numbering stops at " +
                                        ContentPaths::MapFolderName(mapID));
        }
        // Can only be judged after the loop, since checkCollection sets dailyMap. With no
        // collections at all, the fault above already says enough.
        if (report.dailyMap < 0 && mapID > 0) report.faults.push_back("Maps: no collection is named \"Daily Puzzle\"");
    }
    // Runs even when Maps is missing. The parsed document is dropped: only being a JSON object is
    // required here, and its members are not looked at.
    if (std::optional<fs::path> settings = findText(contentDir, "jsonData"))
        readObject(contentDir, *settings, report.faults);
    else
        report.faults.push_back("jsonData: missing (the fallback settings document)");
    return report;
}

void ContentChecker::checkCollection(const fs::path& root, int mapID, Report& report) const {
    // Dereferenced without a test because Check calls this only after finding the same header.
    fs::path headerFile = *findText(root, ContentPaths::HeaderResource(mapID));
    std::string header = shown(root, headerFile);
    if (std::optional<engine::Json> json = readObject(root, headerFile, report.faults)) {
        const engine::Json category = json->Get("category");
        // The type is tested first, so AsString is reached only for a real string.
        if (!category.Raw().is_string() || category.AsString().empty())
            report.faults.push_back(header + ": \"category\" is missing or not a name");
        if (!isInteger(*json, "star_requirement") || json->GetInt("star_requirement") < 0)
            report.faults.push_back(header + ": \"star_requirement\" is missing or not a whole number of stars");
        // The name must match exactly, case included. With collections 1 and 4 both called this, 4
        // gets the fault and dailyMap ends as 4.
        if (category.Raw().is_string() && category.AsString() == "Daily Puzzle") {
            if (report.dailyMap >= 0)
                report.faults.push_back(header + ": a second \"Daily Puzzle\" collection (" +
                                        ContentPaths::MapFolderName(report.dailyMap) + " is one); the last one wins");
            report.dailyMap = mapID;
        }
    }
    const std::string mapFolder = ContentPaths::MapResource(mapID);
    if (std::optional<fs::path> icon = findPicture(root, ContentPaths::IconResource(mapID))) {
        // The icon only has to decode; its size is not checked.
        if (!engine::Texture::LoadFromFile(*icon)) report.faults.push_back(shown(root, *icon) + ": not a readable picture");
    } else {
        report.faults.push_back(mapFolder + "/map icon: missing");
    }

    int levelID = 0;
    // Marks where this collection's figures begin, so its first level is not compared with the
    // last one of the collection before.
    const size_t firstFigure = report.figures.size();
    // A level counts as soon as its file exists, even if checkLevel gives up on it early.
    while (std::optional<fs::path> file = findText(root, ContentPaths::LevelResource(mapID, levelID)))
        checkLevel(root, mapID, levelID++, *file, report);
    // Compares neighbours in the list of figures. A level that could not be measured has no
    // figure, so the next one is compared with the last measured level before it.
    for (size_t i = firstFigure + 1; i < report.figures.size(); ++i) {
        const Report::LevelFigure &before = report.figures[i - 1], &now = report.figures[i];
        // A drop of exactly the tolerance is accepted. From 6.0 to 5.5, a note appears only if
        // kCurveTolerance is below 0.5. A long slide in small steps gives no note, since each step
        // is judged alone.
        if (now.figure.value + kCurveTolerance >= before.figure.value) continue;
        std::ostringstream line;
        line.setf(std::ios::fixed);
        line.precision(1);
        line << now.name << ": difficulty " << now.figure.value << " falls below the " << before.figure.value << " of "
             << before.name;
        report.curveNotes.push_back(line.str());
    }
    report.levels += levelID;
    // Set again when a later collection takes over as the daily one, so the count belongs to the
    // map in dailyMap.
    if (report.dailyMap == mapID) report.dailyLevels = levelID;
    if (levelID == 0) report.faults.push_back(mapFolder + ": no levels (Level 000/level content is missing)");
    // The same search as for collections: the first number past the end lacks its content file,
    // and higher ones are cut off by that gap.
    for (int number : numberedFolders(root / mapFolder, "Level ")) {
        if (number < levelID) continue;
        std::string folder = mapFolder + "/" + ContentPaths::LevelFolderName(number);
        if (number == levelID)
            report.faults.push_back(folder + ": no level content, so the collection ends here");
        else
            report.faults.push_back(folder + ": never read, the levels stop at " + ContentPaths::LevelFolderName(levelID));
    }
}

void ContentChecker::checkLevel(const fs::path& root, int mapID, int levelID, const fs::path& file,
                                Report& report) const {
    const std::string name = shown(root, file);
    std::vector<std::string>& faults = report.faults;
    std::error_code sizeError;
    const auto bytes = fs::file_size(file, sizeError);
    // Tested before the file is read, so an oversized one is not loaded or parsed. If the size
    // cannot be found, the check goes on and readObject reports a file it cannot read.
    if (!sizeError && bytes > LevelData::kMaxTextBytes) {
        faults.push_back(name + ": " + std::to_string(bytes) + " bytes, more than the " +
                         std::to_string(LevelData::kMaxTextBytes) + " the game reads of a level");
        return;
    }
    std::optional<engine::Json> json = readObject(root, file, faults);
    if (!json) return;
    const float scaleRatio = json->GetFloat("scale_ratio");
    const Vector2Int pictureSize{json->GetInt("picture_size_x"), json->GetInt("picture_size_y")};
    const Vector2Int offset{json->GetInt("offset_x"), json->GetInt("offset_y")};
    // Written as a negated comparison so that NaN fails too; `scaleRatio <= 0` would let it
    // through.
    if (!(scaleRatio > 0)) faults.push_back(name + ": \"scale_ratio\" is missing or not above 0");
    if (pictureSize.x <= 0 || pictureSize.y <= 0) faults.push_back(name + ": picture size is missing or not above 0");
    // Only the type is tested here. Offsets may be zero or negative, while the line above has
    // dealt with the sign of the picture size.
    for (const char* key : {"picture_size_x", "picture_size_y", "offset_x", "offset_y"})
        if (!isInteger(*json, key)) faults.push_back(name + ": \"" + key + "\" is missing or not a whole number");

    std::vector<GroupData> groups;
    for (const engine::Json& group : json->GetArray("groups")) groups.emplace_back(group);
    if (groups.empty()) faults.push_back(name + ": no pieces");
    report.pieces += static_cast<int>(groups.size());
    // Holds just the pieces for now, enough for the limits below; scale, size and offset are
    // filled in once the picture proves usable for measuring.
    LevelData level;
    level.groupDatas = groups;
    // The piece count has its own test because pieces without cells add nothing to cellCount.
    // Returning here spares the cell loop and the comparison of all pairs of pieces, whose work
    // grows with these numbers. The cells are added to the report first, since the loop that
    // normally counts them is not reached.
    if (level.cellCount() > LevelData::kMaxCells || groups.size() > static_cast<size_t>(LevelData::kMaxCells)) {
        report.cells += level.cellCount();
        faults.push_back(name + ": " + level.Unplayable() + "; the game does not open it");
        return;
    }

    // Cells: at least one per piece, none twice, all on the picture.
    std::set<std::pair<int, int>> seen;
    // The picture is centred on the origin, so its edges lie at half its size either way. The
    // extra 0.01 absorbs float rounding: for a width of 600, x may run from -300.01 to 300.01.
    const float halfW = pictureSize.x * 0.5f + 0.01f, halfH = pictureSize.y * 0.5f + 0.01f;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string piece = "piece " + std::to_string(g);
        if (groups[g].polygonDatas.empty()) faults.push_back(name + ": " + piece + " has no cells");
        for (const PolygonData& cell : groups[g].polygonDatas) {
            ++report.cells;
            // The set spans all pieces, so a cell shared by two pieces is caught as well as one
            // repeated within a piece. The fault is raised at the second and any later appearance.
            if (!seen.insert({cell.posID.x, cell.posID.y}).second)
                faults.push_back(name + ": cell " + cellText(cell.posID) + " appears twice");
            engine::Vector2 p = CanvasGrid::CellPosition(cell.posID, offset, scaleRatio);
            engine::Vector2 size = kSlotNormalSize * scaleRatio;
            // The position is the cell's lower-left corner, so the size is added for the right and
            // top edges. Without a positive scale the test means nothing, and that fault is
            // already listed.
            if (scaleRatio > 0 && (p.x < -halfW || p.y < -halfH || p.x + size.x > halfW || p.y + size.y > halfH))
                faults.push_back(name + ": " + piece + " cell " + cellText(cell.posID) + " lies outside the picture");
        }
    }

    // The picture the game shows under the cells.
    const std::string pictureName = ContentPaths::PictureResource(mapID, levelID);
    // The branches run from unreadable to wrong size to measurable, so a difficulty figure is
    // recorded only for a picture that matches the level's stated size.
    if (std::optional<fs::path> picture = findPicture(root, pictureName)) {
        std::shared_ptr<engine::Texture> texture = engine::Texture::LoadFromFile(*picture);
        if (!texture)
            faults.push_back(shown(root, *picture) + ": not a readable picture");
        else if (texture->Width() != pictureSize.x || texture->Height() != pictureSize.y)
            faults.push_back(shown(root, *picture) + ": " + std::to_string(texture->Width()) + "x" +
                             std::to_string(texture->Height()) + " pixels, the level says " +
                             std::to_string(pictureSize.x) + "x" + std::to_string(pictureSize.y));
        else if (scaleRatio > 0) {
            level.scaleRatio = scaleRatio;
            level.pictureSize = pictureSize;
            level.posOffset = offset;
            report.figures.push_back({mapID, levelID, ContentPaths::MapResource(mapID) + "/" +
                                                          ContentPaths::LevelFolderName(levelID),
                                      LevelDifficulty::Measure(level, *texture)});
        }
    } else {
        faults.push_back(pictureName + ": missing");
    }

    // Pieces at rest: inside the tray of every layout and clear of each other.
    if (!(scaleRatio > 0) || pictureSize.y <= 0) return;
    // The tray area depends on the picture's height, which is why a height of zero or less ends
    // the check just above.
    const engine::RectF area = trayArea(static_cast<float>(pictureSize.y));
    std::vector<TrayPacker::Footprint> footprints;
    for (const GroupData& group : groups) footprints.push_back(Group::Footprint(group, offset, scaleRatio, 0.5f));
    for (size_t g = 0; g < footprints.size(); ++g) {
        // An empty footprint has no bounds to test against the tray.
        if (footprints[g].empty()) continue;
        if (!TrayPacker::Inside(footprints[g], area)) {
            engine::RectF b = TrayPacker::Bounds(footprints[g]);
            std::ostringstream why;
            why << name << ": piece " << g << " rests at x " << b.x << ".." << b.Right() << ", y " << b.y << ".."
                << b.Top() << ", outside the tray area x " << area.x << ".." << area.Right() << ", y " << area.y
                << ".." << area.Top();
            faults.push_back(why.str());
        }
        // Starting at g + 1 takes each pair once and never a piece with itself: with three pieces,
        // 0-1, 0-2 and 1-2. A piece outside the tray is still compared, so it can give both kinds
        // of fault.
        for (size_t h = g + 1; h < footprints.size(); ++h)
            if (TrayPacker::TooClose(footprints[g], footprints[h], 0))
                faults.push_back(name + ": pieces " + std::to_string(g) + " and " + std::to_string(h) +
                                 " overlap in the tray");
    }
}
