#include "engine/platform/PictureInput.h"

#include "engine/core/Log.h"

namespace engine {

namespace {

std::optional<std::vector<uint8_t>> gChosen;

}  // namespace

void PictureInput::Deliver(const uint8_t* bytes, size_t size) {
    if (!bytes || size == 0) return;
    if (size > kMaxBytes) {
        Log::Error("the chosen picture holds " + std::to_string(size) + " bytes, more than the " +
                   std::to_string(kMaxBytes) + " a picture may have; it is not read");
        return;
    }
    gChosen.emplace(bytes, bytes + size);
}

std::optional<std::vector<uint8_t>> PictureInput::TakeChosen() {
    std::optional<std::vector<uint8_t>> taken = std::move(gChosen);
    gChosen.reset();
    return taken;
}

}  // namespace engine

#ifdef __EMSCRIPTEN__

#include <SDL.h>
#include <emscripten.h>

// The page's input reads the chosen file into the game's memory and calls this; the copy in the
// page's memory is freed by the page right after.
extern "C" EMSCRIPTEN_KEEPALIVE void mosivo_picture_chosen(const uint8_t* bytes, int size) {
    if (size <= 0) return;
    engine::PictureInput::Deliver(bytes, static_cast<size_t>(size));
    // A still screen waits for input before its next frame: this wakes it to take the picture.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
}

// One hidden input of the page's own, made once; the page's tests find it by its id.
EM_JS(void, preparePictureInput, (), {
    var input = document.getElementById('mosivo-picture-input');
    if (!input) {
        input = document.createElement('input');
        input.type = 'file';
        input.accept = 'image/*';
        input.id = 'mosivo-picture-input';
        input.style.display = 'none';
        input.addEventListener('change', function() {
            var file = input.files && input.files[0];
            if (!file) return;
            file.arrayBuffer().then(function(buffer) {
                var bytes = new Uint8Array(buffer);
                var at = Module._malloc(bytes.length);
                if (!at) return;
                HEAPU8.set(bytes, at);
                Module._mosivo_picture_chosen(at, bytes.length);
                Module._free(at);
            });
            input.value = '';
        });
        document.body.appendChild(input);
    }
});

EM_JS(void, openPictureInput, (), {
    var input = document.getElementById('mosivo-picture-input');
    if (input) input.click();
});

EM_JS(void, downloadFile, (const uint8_t* bytes, int size, const char* name), {
    var copy = HEAPU8.slice(bytes, bytes + size);
    var url = URL.createObjectURL(new Blob([copy], {type: 'image/jpeg'}));
    var a = document.createElement('a');
    a.href = url;
    a.download = UTF8ToString(name);
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function() { URL.revokeObjectURL(url); }, 10000);
});

namespace engine {

bool PictureInput::Available() { return true; }
void PictureInput::Prepare() { preparePictureInput(); }
void PictureInput::Choose() {
    preparePictureInput();
    openPictureInput();
}
void PictureInput::Download(const std::vector<uint8_t>& bytes, const std::string& name) {
    downloadFile(bytes.data(), static_cast<int>(bytes.size()), name.c_str());
}

}  // namespace engine

#else

namespace engine {

bool PictureInput::Available() { return false; }
void PictureInput::Prepare() {}
void PictureInput::Choose() {}
void PictureInput::Download(const std::vector<uint8_t>&, const std::string&) {}

}  // namespace engine

#endif
