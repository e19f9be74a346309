// A player's photo to a stored puzzle: a 4000 × 3000 JPEG read, decoded straight to the draft's size,
// cut into 25 pieces and stored (the picture, its thumbnail and the level file written and renamed
// into place), timed with each stage's share; and the memory added while making one from a
// 50-megapixel photo, as the rise of the resident high-water mark in a child process of its own (a
// clean heap and peak; the JPEG's bytes are made and held before the mark is reset).
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataPaths.h"
#include "engine/storage/Prefs.h"
#include "engine/storage/PrefsStore.h"
#include "progress/OwnPuzzleCut.h"
#include "progress/OwnPuzzles.h"
#include "tests/progress/PhotoFiles.h"

namespace fs = std::filesystem;

namespace {

double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

fs::path freshFolder(const char* name) {
    const fs::path f = fs::temp_directory_path() / (std::string(name) + std::to_string(std::random_device{}()));
    fs::create_directories(f);
    return f;
}

// kB from a line of /proc/self/status ("VmHWM:", "VmRSS:").
long statusKB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
    return -1;
}

void BM_PhotoToStoredPuzzle(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    auto store = engine::PrefsStore::OpenInMemory();
    engine::Prefs::Use(store.get());
    const std::vector<uint8_t> photo = photofiles::VariedJpeg(4000, 3000, 90);
    const fs::path root = freshFolder("mosivo-photo-bench-");
    double open = 0, cut = 0, make = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(root / "puzzles");
        OwnPuzzles puzzles(root / "puzzles");
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        OwnPuzzleDraft draft = OwnPuzzles::Open(photo.data(), photo.size());
        const double opened = msSince(t0);
        const auto t1 = std::chrono::steady_clock::now();
        OwnPuzzleResult made = puzzles.Make(draft, {}, 25);
        make += msSince(t1);
        open += opened;
        if (!made.ok()) state.SkipWithError(made.error.c_str());
        // The cut alone, for its share (outside the timed loop's total).
        state.PauseTiming();
        const auto t2 = std::chrono::steady_clock::now();
        std::string why;
        benchmark::DoNotOptimize(OwnPuzzleCut::CutPicture(*draft.picture, {}, 25, &why));
        cut += msSince(t2);
        state.ResumeTiming();
        ++runs;
    }
    state.counters["decode_ms"] = open / runs;
    state.counters["cut_ms"] = cut / runs;
    state.counters["cut_and_store_ms"] = make / runs;
    state.counters["store_ms"] = (make - cut) / runs;
    fs::remove_all(root);
    engine::Prefs::Use(nullptr);
}
BENCHMARK(BM_PhotoToStoredPuzzle)->Unit(benchmark::kMillisecond)->Iterations(8);

// One making in a child: what the high-water mark rose by, in MB, through a pipe.
double childPeakRiseMB(int width, int height) {
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        close(ends[0]);
        engine::Log::SetQuiet(true);
        auto store = engine::PrefsStore::OpenInMemory();
        engine::Prefs::Use(store.get());
        const fs::path root = freshFolder("mosivo-photo-peak-");
        OwnPuzzles puzzles(root / "puzzles");
        const std::vector<uint8_t> photo = photofiles::VariedJpeg(width, height, 90);
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        // The peak starts again from what is resident now (the photo's bytes included).
        { std::ofstream("/proc/self/clear_refs") << "5"; }
        const long before = statusKB("VmHWM:");
        OwnPuzzleDraft draft = OwnPuzzles::Open(photo.data(), photo.size());
        OwnPuzzleResult made = puzzles.Make(draft, {}, 100);
        const long after = statusKB("VmHWM:");
        double rise = made.ok() && before > 0 && after > 0 ? (after - before) / 1024.0 : -1;
        if (write(ends[1], &rise, sizeof rise) != sizeof rise) _exit(2);
        std::error_code ec;
        fs::remove_all(root, ec);
        _exit(0);
    }
    close(ends[1]);
    double rise = -1;
    if (read(ends[0], &rise, sizeof rise) != sizeof rise) rise = -1;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return rise;
}

void BM_PeakMemoryAddedMakingFromPhoto(benchmark::State& state) {
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    double rise = 0;
    for (auto _ : state) rise = childPeakRiseMB(width, height);
    if (rise < 0) state.SkipWithError("the child could not measure its peak");
    state.counters["peak_added_MB"] = rise;
    state.counters["megapixels"] = width * static_cast<double>(height) / 1e6;
}
BENCHMARK(BM_PeakMemoryAddedMakingFromPhoto)->Args({8660, 5773})->Args({4000, 3000})->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
