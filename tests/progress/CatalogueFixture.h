// A small packaged-content folder written into a temporary directory, and a store in memory.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/storage/Prefs.h"
#include "progress/Extension.h"

// Gives a test its own temporary content folder and in-memory store, and points the engine's
// global resource root and preferences at them until TearDown. A subclass that overrides SetUp or
// TearDown has to call these as well, or its test runs on the wrong root and store.
class CatalogueFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root = std::filesystem::temp_directory_path() / ("mosivo-catalogue-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root);
        engine::Resources::SetRoot(root);
        engine::Prefs::Use(store.get());
        engine::Log::SetQuiet(true);
    }
    void TearDown() override {
        // Prefs holds a bare pointer to the store, so it lets go here, before the member is
        // destroyed.
        engine::Prefs::Use(nullptr);
        engine::Resources::SetRoot({});
        engine::Log::SetQuiet(false);
        std::filesystem::remove_all(root);
    }

    void write(const std::string& relative, const std::string& text) {
        auto path = root / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // The number is padded to three digits: map 2 gives "Maps/Map 002".
    std::string mapFolder(int map) { return "Maps/Map " + Extension::ConvertToStt(map, 3); }
    // A collection header and `levels` one-cell levels.
    void addMap(int map, const std::string& category, int stars, int levels) {
        write(mapFolder(map) + "/Map Content.txt",
              "{\"category\":\"" + category + "\",\"star_requirement\":" + std::to_string(stars) + "}");
        // Levels are numbered from 0 without a gap; with `levels` 0 the collection has a header
        // alone.
        for (int l = 0; l < levels; ++l)
            write(mapFolder(map) + "/Level " + Extension::ConvertToStt(l, 3) + "/level content.txt",
                  R"({"scale_ratio":1,"picture_size_x":100,"picture_size_y":86,"offset_x":0,"offset_y":0,)"
                  R"("groups":[{"group_pos_x":0,"group_pos_y":-300,"hexagons":[{"pos_x":0,"pos_y":0}]}]})");
    }

    std::filesystem::path root;
    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
};
