// libFuzzer target "settings-document": see fuzz/FuzzEntries.h.
#include "fuzz/FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::SettingsDocument(data, size);
    return 0;
}
