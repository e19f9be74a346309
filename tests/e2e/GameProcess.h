// Runs the game binary with a command line and gives back its exit code and what it printed on
// standard output; standard error goes to `errors` (a file), else nowhere.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ProgramRun {
    int exitCode;
    std::string output;
};

inline ProgramRun RunGame(const std::string& args, const std::string& errors = "/dev/null") {
    const std::string command = std::string(MOSIVO_BINARY) + " " + args + " 2>'" + errors + "'";
    std::array<char, 4096> buf{};
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {-1, ""};
    while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) out.append(buf.data(), n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out};
}
