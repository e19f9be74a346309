// The command line of a game started by a web page. A page's address is what players share and what
// adverts and social sites add their tracking words to (?utm_source=...&fbclid=...), so the query is
// never read. Only the test tools' form counts: the fragment, with `autoplay` or `prefs=dump` in it,
// as in index.html#autoplay=1&levels=3&seed=2&now=2026-12-23T10:00:00, on a page served from this
// machine (127.0.0.1, localhost); any other fragment, any name outside that form, and every fragment
// of a page from elsewhere are ignored. On a desktop the program's own arguments are the command line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PageAddress {
public:
    // The program's arguments, argv[0] first: on a desktop argv itself; in a browser argv[0]
    // followed by ToArguments(the page's fragment) when the page comes from this machine.
    static std::vector<std::string> CommandLine(int argc, char** argv);

    // A fragment ("autoplay=1&levels=3", with or without the leading '#') as command-line words.
    // Only a test run's fragment gives any: one that turns `autoplay` on or holds `prefs=dump`.
    // Then `autoplay` and `watch-ads` (bare, or =1 / =true) give their flag; `levels`, `seed`,
    // `seconds`, `mode` and `now` give "--name=value"; `prefs=dump` gives the two words of the
    // subcommand. Values are decoded ('+' and %XX); every other name is skipped.
    static std::vector<std::string> ToArguments(std::string_view fragment);
};

}  // namespace engine
