// The game's packaged content (maps, levels, their pictures and texts) under one content folder. Content
// files name each other by a path without extension, e.g. "Maps/Map 000/Level 007/level content";
// this class finds the file behind such a name. Nothing is cached: every call reads the disk.
#pragma once

#include <cstddef>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resources/Sprite.h"
#include "engine/resources/Texture.h"

namespace engine {

// Paths are relative to Root(), use '/' between folders, may contain spaces, and must stay inside the
// root: an absolute path or one that climbs out with ".." yields none and one error line, since such a
// path can only come from a broken content file. An absent resource yields none with no log line, so
// callers may probe (e.g. for the end of a numbered sequence). Safe from any thread; SetRoot is meant
// for start-up.
class Resources {
public:
    // The content folder; until set it is empty, which means the working folder.
    static void SetRoot(const std::filesystem::path& root);
    static std::filesystem::path Root();
    // Lends the folder `folder` to resource paths that begin with `name` + "/": they are found there
    // instead of under Root() (content fetched at run time into the data folder, read as packaged
    // content is). `name` is one folder name no packaged content uses; an empty `folder` withdraws it.
    static void Mount(const std::string& name, const std::filesystem::path& folder);
    // The file-system path behind a resource path's folder part (the root, or a mounted folder).
    static std::filesystem::path Locate(const std::filesystem::path& relative);

    // The largest text LoadText reads unless its caller names a limit fitted to what the text holds.
    static constexpr std::size_t kMaxTextBytes = 1 << 20;

    // What ReadText found behind a resource path: the text, or why there is none. `file` is the file
    // read or refused; `fault` says why something that stands there cannot be read (a folder, a named
    // pipe, a device, a link that leads nowhere or round in a circle, more than `maxBytes`, a read
    // error), in words that follow its name; both are empty when nothing is there.
    struct TextFile {
        std::optional<std::string> text;
        std::filesystem::path file;
        std::string fault;
    };
    // The first of "<path>.txt", "<path>.json", "<path>" that is a regular file, read whole if it
    // holds at most `maxBytes`; when none is, the first of them that stands there in another form is
    // named with its fault. Logs nothing: for a reader that says in its own line what the fault means.
    static TextFile ReadText(std::string_view path, std::size_t maxBytes);
    // ReadText, with one error line when a regular file stands there and cannot be read (too large, a
    // read error); what is not a file at all reads as absent, without a line, as for a probe.
    static std::optional<std::string> LoadText(std::string_view path, std::size_t maxBytes = kMaxTextBytes);
    // The first of "<path>.png", "<path>.jpg", "<path>.jpeg" that is a file, decoded. If that file is
    // broken the result is nullptr with one error line; the later extensions are not tried.
    static std::shared_ptr<Texture> LoadTexture(std::string_view path);
    // LoadTexture as a sprite over the whole picture.
    static std::shared_ptr<Sprite> LoadSprite(std::string_view path, float pixelsPerUnit = 100);

    // Whether LoadText / LoadTexture would find a file, without reading it.
    static bool TextExists(std::string_view path);
    static bool TextureExists(std::string_view path);

    // The file behind a resource path, trying `extensions` in order ("" meaning the bare name); none
    // if absent. For tools that show or copy the file.
    static std::optional<std::filesystem::path> Find(std::string_view path,
                                                     std::initializer_list<std::string_view> extensions);
};

}  // namespace engine
