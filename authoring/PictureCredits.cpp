/*
 * Matches the pictures that content uses against a list of credit lines and builds the credits
 * text from the lines that match. Load has to run before Use, because it sets the folder that
 * picture paths are made relative to, and those relative paths are what join uses to entries. Text
 * then goes through both collections and gives no result while a used picture lacks an entry.
 */
#include "authoring/PictureCredits.h"

#include <set>
#include <sstream>

#include "cutter/ToolFiles.h"

namespace fs = std::filesystem;

// With the list in /a/pics, the picture /a/pics/x/../sun.jpg becomes sun.jpg. Forward slashes are
// used so the result can equal a path written in the list.
std::string PictureCredits::key(const fs::path& picture) const {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(picture, ec);
    if (ec) full = picture.lexically_normal();
    return full.lexically_relative(folder).generic_string();
}

bool PictureCredits::Load(const fs::path& creditsFile, std::string* whyNot) {
    std::optional<std::string> text = ToolFiles::ReadText(creditsFile);
    if (!text) {
        if (whyNot) *whyNot = creditsFile.string() + ": cannot be read";
        return false;
    }
    std::error_code ec;
    folder = fs::weakly_canonical(creditsFile, ec).parent_path();
    if (ec) folder = creditsFile.lexically_normal().parent_path();
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        // A list with CRLF line ends would otherwise carry the carriage return into the stored
        // line and the output.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.rfind("- ", 0) != 0) continue;
        size_t bar = line.find(" | ");
        if (bar == std::string::npos) continue;
        // For "- sun.jpg | pkg" the bar is found at index 9, so the 7 characters from index 2 give
        // sun.jpg as the lookup path.
        entries.emplace_back(line.substr(2, bar - 2), line);
    }
    return true;
}

void PictureCredits::Use(const fs::path& picture, const std::string& usedBy) { uses[key(picture)].push_back(usedBy); }

std::optional<std::string> PictureCredits::Text(std::string* whyNot) const {
    std::set<std::string> credited;
    std::ostringstream out;
    out << "# Picture credits\n\n"
        << "The level pictures and collection icons of this content are cropped and scaled from these\n"
        << "free-licensed pictures. Each entry: file | Debian package it was taken from | author | licence,\n"
        << "then the levels made from it.\n\n";
    for (const auto& [path, line] : entries) {
        auto use = uses.find(path);
        if (use == uses.end()) continue;
        credited.insert(path);
        out << line << "\n  - used by ";
        for (size_t i = 0; i < use->second.size(); ++i) out << (i ? ", " : "") << use->second[i];
        out << "\n";
    }
    std::string missing;
    // The map is ordered, so the missing pictures are named once each, sorted by path.
    for (const auto& [path, users] : uses)
        if (!credited.count(path)) missing += (missing.empty() ? "" : ", ") + path;
    if (!missing.empty()) {
        if (whyNot) *whyNot = "no credit for " + missing;
        return std::nullopt;
    }
    return out.str();
}
