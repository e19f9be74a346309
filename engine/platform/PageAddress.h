// The command line of a game started by a web page: the page's address carries the options, as in
// index.html?autoplay=1&levels=3&seed=2&now=2026-12-23T10:00:00. On a desktop the program's own
// arguments are the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PageAddress {
public:
    // The program's arguments, argv[0] first: on a desktop argv itself; in a browser argv[0]
    // followed by ToArguments(the page's query).
    static std::vector<std::string> CommandLine(int argc, char** argv);

    // A query ("a=1&b=x%20y", with or without the leading '?') as command-line words: "name=value"
    // gives "--name=value", a bare "name" gives "--name", and "prefs=dump" gives the two words of
    // the subcommand. Values are decoded ('+' and %XX); empty names are skipped.
    static std::vector<std::string> ToArguments(std::string_view query);
};

}  // namespace engine
