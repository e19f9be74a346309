// Collects the log's lines for a test's lifetime (and keeps them off standard error).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Log.h"

struct LogCapture {
    std::vector<std::string> errors;
    std::vector<std::string> infos;
    LogCapture() {
        engine::Log::SetQuiet(true);
        engine::Log::SetListener(
            [this](bool isError, const std::string& line) { (isError ? errors : infos).push_back(line); });
    }
    ~LogCapture() {
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};
