/*
 * Turns the names that content files use into paths on disk and reads the text or picture behind
 * them. Find and ReadText first pass a name through insideRoot, which tidies it and refuses what
 * leads outside; Locate then places it under a mounted folder or the root, and extensions are
 * appended in order until a regular file turns up. Locate itself checks nothing, so a caller that
 * goes to it directly must bring a clean relative path. Root and mounts share one mutex, held only
 * while they are read or changed and released before the disk is touched.
 */
#include "engine/resources/Resources.h"

#include <map>
#include <mutex>
#include <system_error>

#include "engine/core/BoundedFile.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// The mutex guards both fields. Mounts are keyed by the first folder of a resource path.
struct RootState {
    std::mutex mutex;
    std::filesystem::path root;
    std::map<std::string, std::filesystem::path> mounts;
};

// Built on the first call, which C++ makes safe between threads, so it also works during the
// start-up of other static objects.
RootState& rootState() {
    static RootState state;
    return state;
}

// The path relative to the root, or none (logged) if it does not name something inside the root.
std::optional<std::filesystem::path> insideRoot(std::string_view path) {
    const std::filesystem::path given(path);
    const char* problem = nullptr;
    // Works on the text alone, without the disk, and gathers any climb at the front: "a/../../b"
    // becomes "../b" and is refused below, while "a/../b" becomes "b" and passes.
    std::filesystem::path normal = given.lexically_normal();
    if (path.empty()) {
        problem = "the path is empty";
    } else if (given.has_root_path()) {
        problem = "the path is absolute";
    } else if (!normal.empty() && *normal.begin() == "..") {
        problem = "the path leads out of the content folder";
    } else if (normal == "." || normal.filename().empty()) {
        // "Maps/" keeps an empty last part and "a/.." shrinks to ".", so neither leaves a file
        // name to append an extension to.
        problem = "the path names a folder";
    }
    if (problem != nullptr) {
        Log::Error("refused resource path '" + std::string(path) + "': " + problem);
        return std::nullopt;
    }
    return normal;
}

std::optional<std::filesystem::path> findFile(const std::filesystem::path& relative,
                                              std::initializer_list<std::string_view> extensions) {
    const std::filesystem::path base = Resources::Locate(relative);
    for (std::string_view extension : extensions) {
        // Appended, not replaced: "Level 1.5/picture" keeps its dot.
        std::filesystem::path candidate = base;
        candidate += std::string(extension);
        // With an error code the check does not throw on a file system error; such a candidate
        // simply counts as not found.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

// The extension orders of LoadText and LoadTexture, in one place each.
std::optional<std::filesystem::path> findText(std::string_view path) {
    // ReadText walks the same order in its own loop; the two must agree, or TextExists and
    // LoadText would answer differently.
    return Resources::Find(path, {".txt", ".json", ""});
}

std::optional<std::filesystem::path> findPicture(std::string_view path) {
    return Resources::Find(path, {".png", ".jpg", ".jpeg"});
}

}  // namespace

void Resources::SetRoot(const std::filesystem::path& root) {
    std::lock_guard lock(rootState().mutex);
    rootState().root = root;
}

std::filesystem::path Resources::Root() {
    std::lock_guard lock(rootState().mutex);
    return rootState().root;
}

void Resources::Mount(const std::string& name, const std::filesystem::path& folder) {
    std::lock_guard lock(rootState().mutex);
    if (folder.empty()) rootState().mounts.erase(name);
    else rootState().mounts[name] = folder;
}

// Compares the whole first folder name. With "extra" mounted on /data/x, "extra/a/b" gives
// /data/x/a/b, while "extra2/a" stays under the root.
std::filesystem::path Resources::Locate(const std::filesystem::path& relative) {
    std::lock_guard lock(rootState().mutex);
    auto first = relative.begin();
    if (first != relative.end()) {
        auto mounted = rootState().mounts.find(first->string());
        if (mounted != rootState().mounts.end()) {
            std::filesystem::path inside = mounted->second;
            for (auto part = std::next(first); part != relative.end(); ++part) inside /= *part;
            return inside;
        }
    }
    return rootState().root / relative;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    const auto relative = insideRoot(path);
    if (!relative) return std::nullopt;
    return findFile(*relative, extensions);
}

Resources::TextFile Resources::ReadText(std::string_view path, std::size_t maxBytes) {
    TextFile result;
    const auto relative = insideRoot(path);
    if (!relative) return result;
    const std::filesystem::path base = Locate(*relative);
    std::optional<TextFile> obstacle;
    for (std::string_view extension : {".txt", ".json", ""}) {
        std::filesystem::path candidate = base;
        candidate += std::string(extension);
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error)) {
            BoundedFile::Result<std::string> read = BoundedFile::ReadText(candidate, maxBytes);
            result.file = candidate;
            // A file can vanish between the check above and the read; that is reported as a fault
            // and not as an absent resource.
            result.fault = !read.fault.empty() ? read.fault : read.missing ? "went away as it was read" : "";
            result.text = std::move(read.bytes);
            // The first regular file settles the answer even if reading it failed; later
            // extensions are not tried.
            return result;
        }
        // Not a file: a folder, a pipe, a device or a broken link stands there. Remembered, since a
        // later extension may still name the file.
        bool missing = false;
        std::string fault = BoundedFile::Refusal(candidate, maxBytes, &missing);
        // Only the first obstacle is kept, and it is returned only if no later extension names a
        // regular file.
        if (!missing && !obstacle) obstacle = TextFile{std::nullopt, candidate, fault.empty() ? "cannot be read" : fault};
    }
    return obstacle ? *obstacle : result;
}

std::optional<std::string> Resources::LoadText(std::string_view path, std::size_t maxBytes) {
    TextFile read = ReadText(path, maxBytes);
    // Something that is not a file (a folder, a pipe, a device) counts as absent here, as callers probe.
    std::error_code error;
    // ReadText also gives a fault for folders and the like, so the path is checked again to log
    // for regular files only.
    if (!read.text && !read.fault.empty() && std::filesystem::is_regular_file(read.file, error))
        Log::Error("cannot read text resource '" + read.file.string() + "': it " + read.fault);
    return std::move(read.text);
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    const auto file = findPicture(path);
    if (!file) return nullptr;
    return Texture::LoadFromFile(*file);
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path, float pixelsPerUnit) {
    // Without a picture Create receives a null texture and returns nullptr, so callers see one
    // kind of failure.
    return Sprite::Create(LoadTexture(path), pixelsPerUnit);
}

bool Resources::TextExists(std::string_view path) { return findText(path).has_value(); }

bool Resources::TextureExists(std::string_view path) { return findPicture(path).has_value(); }

}  // namespace engine
