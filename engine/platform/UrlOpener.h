// Opens an outside address with the system: a web page in the browser, a mail in the mail program.
// On a Linux desktop that is the desktop's opener, xdg-open, started with an argument vector (never
// through a shell); in a browser, a new tab. Only http, https and mailto addresses are opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UrlOpener {
public:
    // Opens `url`. False, with one log line and nothing shown, for an address of another kind or
    // one with characters that do not belong in an address (spaces, controls), or when the opener
    // cannot be started. Main thread; never waits for the opener.
    static bool Open(std::string_view url);

    // Whether `url` is an address the game may hand to the system (see Open).
    static bool IsOpenable(std::string_view url);

    // Percent-encodes `text` (UTF-8 bytes) as web form data is escaped, letters, digits and
    // "*-._" kept, except that a space becomes "%20" rather than "+": for a mail's subject and body.
    static std::string EscapeForAddress(std::string_view text);

    // What starts the opener: receives the argument vector (program first). The default spawns it;
    // tests install a double that records the vector; an empty function goes back to the default.
    using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
    static void SetLauncher(Launcher launcher);
    // Headless runs log what they would open and start nothing.
    static void SetHeadless(bool headless);
};

}  // namespace engine
