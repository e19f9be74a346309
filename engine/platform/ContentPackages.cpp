/*
 * In the browser build, lets the page raise `arrived` and passes the paths being read to a page
 * hook, if it has one; elsewhere NoteRead does nothing.
 */
#include "engine/platform/ContentPackages.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <string>

extern "C" EMSCRIPTEN_KEEPALIVE void mosivo_package_arrived() { engine::ContentPackages::arrived.Invoke(); }

namespace engine {

void ContentPackages::NoteRead(std::string_view path) {
    // Copied because UTF8ToString reads up to a null, which a string_view need not have.
    std::string text(path);
    EM_ASM({ if (Module.mosivoPictureRead) Module.mosivoPictureRead(UTF8ToString($0)); }, text.c_str());
}

}  // namespace engine

#else

namespace engine {

void ContentPackages::NoteRead(std::string_view) {}

}  // namespace engine

#endif
