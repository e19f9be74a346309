/*
 * Turns a content path into a file on disk and loads it as text, texture or sprite. Each lookup
 * goes through Find, which first has insideRoot check and normalise the path, then has findFile
 * append the extensions in turn under the root. The root is the one piece of shared state, guarded
 * by a mutex that is held only while it is copied or set.
 */
#include "engine/resources/Resources.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct RootState {
    std::mutex mutex;
    std::filesystem::path root;
};

// Built on first use, so it is ready even when another static's initialiser asks for the root.
RootState& rootState() {
    static RootState state;
    return state;
}

// The path relative to the root, or none (logged) if it does not name something inside the root.
std::optional<std::filesystem::path> insideRoot(std::string_view path) {
    const std::filesystem::path given(path);
    const char* problem = nullptr;
    // Folding the dots first means only a leading ".." can still climb out: "a/../b" becomes "b"
    // and passes, "a/../../b" becomes "../b" and is refused.
    std::filesystem::path normal = given.lexically_normal();
    if (path.empty()) {
        problem = "the path is empty";
    } else if (given.has_root_path()) {
        problem = "the path is absolute";
    } else if (!normal.empty() && *normal.begin() == "..") {
        problem = "the path leads out of the content folder";
    } else if (normal == "." || normal.filename().empty()) {
        // "Maps/" keeps its trailing slash when normalised, which leaves an empty filename.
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
    const std::filesystem::path base = Resources::Root() / relative;
    for (std::string_view extension : extensions) {
        // Appended, not replaced: "Level 1.5/picture" keeps its dot.
        std::filesystem::path candidate = base;
        candidate += std::string(extension);
        std::error_code error;
        // With the error code, a candidate that cannot be examined counts as not found instead of
        // throwing.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return std::nullopt;
}

// The extension orders of LoadText and LoadTexture, in one place each.
std::optional<std::filesystem::path> findText(std::string_view path) {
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
    // A copy is returned, as a reference would be read after the lock is gone.
    return rootState().root;
}

std::optional<std::filesystem::path> Resources::Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions) {
    const auto relative = insideRoot(path);
    if (!relative) return std::nullopt;
    return findFile(*relative, extensions);
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    const auto file = findText(path);
    if (!file) return std::nullopt;
    std::ifstream input(*file, std::ios::binary);
    std::ostringstream text;
    text << input.rdbuf();
    // Tests the input, not text: an empty file sets the fail bit on text only, and so loads as an
    // empty string.
    if (!input || input.bad()) {
        Log::Error("cannot read text resource '" + file->string() + "'");
        return std::nullopt;
    }
    return text.str();
}

std::shared_ptr<Texture> Resources::LoadTexture(std::string_view path) {
    const auto file = findPicture(path);
    if (!file) return nullptr;
    return Texture::LoadFromFile(*file);
}

std::shared_ptr<Sprite> Resources::LoadSprite(std::string_view path, float pixelsPerUnit) {
    return Sprite::Create(LoadTexture(path), pixelsPerUnit);
}

bool Resources::TextExists(std::string_view path) { return findText(path).has_value(); }

bool Resources::TextureExists(std::string_view path) { return findPicture(path).has_value(); }

}  // namespace engine
