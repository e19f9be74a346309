/*
 * Builds a throwaway content folder around one exported level and runs the game on it as a child
 * process. Prepare must succeed first, since Command only composes paths to the Play and PlayData
 * folders that Prepare fills. Start takes that word list and returns a process id, which the
 * caller then polls with Reap until the game has ended. No state is kept between the calls.
 */
#include "authoring/PlayLauncher.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "cutter/ContentPaths.h"
#include "authoring/MapIcon.h"
#include "cutter/ToolFiles.h"
#include "engine/core/Log.h"
#include "engine/resources/Texture.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// Returns false in every case, so a bool function can record the reason and leave in one
// statement.
bool fail(std::string* whyNot, std::string reason) {
    if (whyNot) *whyNot = std::move(reason);
    return false;
}

bool copyFile(const fs::path& from, const fs::path& to, std::string* whyNot) {
    std::optional<std::string> bytes = ToolFiles::ReadText(from);
    if (!bytes) return fail(whyNot, "cannot read " + from.string());
    if (!ToolFiles::WriteText(to, *bytes)) return fail(whyNot, "cannot write " + to.string());
    return true;
}

}  // namespace

std::optional<fs::path> PlayLauncher::Prepare(const fs::path& dataFolder, int map, int level,
                                              const fs::path& packagedContent, std::string* whyNot) {
    const fs::path levelFile = ContentPaths::LevelFile(dataFolder, map, level);
    const fs::path picture = ContentPaths::PictureFile(dataFolder, map, level);
    const fs::path header = ContentPaths::HeaderFile(dataFolder, map);
    std::error_code ec;
    if (!fs::exists(levelFile, ec) || !fs::exists(picture, ec) || !fs::exists(header, ec)) {
        fail(whyNot, "export the level first: " + levelFile.string() + " is missing");
        return std::nullopt;
    }
    const fs::path play = dataFolder / "Play";
    // Leftovers of an earlier run must go: a stale Maps folder would add to the new one, and the
    // recursive copy below reports an error for a file that already exists.
    fs::remove_all(play, ec);
    fs::remove_all(dataFolder / "PlayData", ec);
    if (!ToolFiles::CreateFolder(dataFolder / "PlayData")) {
        fail(whyNot, "cannot create " + (dataFolder / "PlayData").string());
        return std::nullopt;
    }
    // The play folder is laid out like the tool's own Resources folder, so the same paths serve.
    const fs::path& root = play;
    const fs::path mapFolder = root / "Maps" / ContentPaths::MapFolderName(0);
    const fs::path levelFolder = mapFolder / ContentPaths::LevelFolderName(0);
    if (!copyFile(levelFile, levelFolder / "level content.txt", whyNot) ||
        !copyFile(picture, levelFolder / "picture.jpg", whyNot) || !copyFile(header, mapFolder / "Map Content.txt", whyNot))
        return std::nullopt;
    // The icon is optional: when the picture cannot be loaded or no icon is made, preparation
    // carries on without it.
    if (auto texture = engine::Texture::LoadFromFile(picture)) {
        std::shared_ptr<const engine::Texture> shown = texture;
        if (auto icon = MapIcon::Make({shown})) icon->SavePNG(mapFolder / "map icon.png");
    }
    // Settings and sounds from the packaged content, so the game plays as it ships.
    for (const fs::directory_entry& entry : fs::directory_iterator(packagedContent, ec)) {
        // The packaged maps stay out, so Map 0 with its single Level 0 is the only map in the
        // prepared folder.
        if (entry.path().filename() == "Maps") continue;
        fs::copy(entry.path(), root / entry.path().filename(), fs::copy_options::recursive, ec);
        if (ec) {
            fail(whyNot, "cannot copy " + entry.path().string() + ": " + ec.message());
            return std::nullopt;
        }
    }
    return root;
}

std::vector<std::string> PlayLauncher::Command(const fs::path& game, const fs::path& dataFolder) {
    return {game.string(), "--content", (dataFolder / "Play").string(), "--data-dir", (dataFolder / "PlayData").string(),
            "--play-test"};
}

std::optional<int> PlayLauncher::Start(const std::vector<std::string>& command) {
    if (command.empty()) return std::nullopt;
    std::vector<char*> argv;
    // The pointers borrow the strings' own buffers, so command must stay alive and unchanged until
    // the spawn call returns. The cast only satisfies the C signature.
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    // The path in the first word is used as it is, without a PATH search, and the child inherits
    // this process's environment. The error number is the return value, not errno.
    int error = posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        engine::Log::Error("cannot start " + command[0] + ": " + std::strerror(error));
        return std::nullopt;
    }
    return static_cast<int>(pid);
}

// WNOHANG keeps this from blocking: waitpid gives 0 while the game runs, which yields false.
// ECHILD means there is no such child left to wait for, for example because it was already
// collected, and counts as ended.
bool PlayLauncher::Reap(int pid) {
    int status = 0;
    pid_t done = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}
