// The system opener: which addresses it hands on, how it starts the desktop's opener (an argument
// vector, no shell), and the escaping of a mail's subject and body.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "engine/platform/UrlOpener.h"
#include "tests/engine/LogCapture.h"

using engine::UrlOpener;

namespace {

// Follows an address from the scheme check through the launcher to the desktop's opener, and
// separately checks the text escaping. The first test swaps in a launcher that records its
// argument vectors, the second uses the real one with its own xdg-open on PATH. The launcher is
// shared by the whole process, so the first test must end by setting it to null, or later tests
// would meet the one that returns false.
TEST(UrlOpenerTest, OpensOnlyWebAndMailAddressesAsOneArgument) {
    LogCapture log;
    std::vector<std::vector<std::string>> calls;
    UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        calls.push_back(argv);
        return true;
    });
    // The scheme is matched without regard to case, something must follow it, and spaces or line
    // breaks refuse the whole address.
    struct Case {
        const char* url;
        bool opens;
    } cases[] = {
        {"https://play.example/store?id=a&x=1", true},
        {"HTTP://example.com/", true},
        {"mailto:a@b.example?subject=Mosivo&body=Hi%20there", true},
        {"http://example.com/;touch${IFS}/tmp/x", true},  // one word for the opener, nothing for a shell
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"--help", false},
        {"-https://example.com", false},
        {"", false},
        {"http://", false},
        {"mailto:", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm", false},
        {"smb://host/share", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        calls.clear();
        // Calls and errors are cleared for each address, so the counts below belong to this one
        // alone.
        log.errors.clear();
        EXPECT_EQ(UrlOpener::Open(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0], (std::vector<std::string>{"xdg-open", c.url}));
            EXPECT_TRUE(log.errors.empty());
        } else {
            EXPECT_TRUE(calls.empty());
            EXPECT_EQ(log.errors.size(), 1u);
        }
    }
    // An opener that cannot be started: one log line.
    UrlOpener::SetLauncher([](const std::vector<std::string>&) { return false; });
    log.errors.clear();
    EXPECT_FALSE(UrlOpener::Open("https://example.com/"));
    EXPECT_EQ(log.errors.size(), 1u);
    UrlOpener::SetLauncher(nullptr);
}

// The real launcher against a stand-in xdg-open early on PATH that writes down its arguments.
TEST(UrlOpenerTest, TheDesktopOpenerGetsTheAddressAsItsOnlyArgument) {
    LogCapture log;
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("mosivo-opener-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const fs::path record = dir / "args.txt";
    {
        // The inner block closes the script before it is run: its text must be flushed, and Linux
        // refuses to execute a file still open for writing.
        std::ofstream script(dir / "xdg-open");
        // The script writes one argument per line to a .part file and renames it at the end, so
        // once args.txt exists it is complete.
        script << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record.string() << ".part\"\n"
               << "mv \"" << record.string() << ".part\" \"" << record.string() << "\"\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    // The old value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The test's folder goes first so that its xdg-open is found, and the old entries stay because
    // the script needs mv.
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    // A shell would split this at the semicolon, create the pwned file and replace $(id) with
    // output.
    const std::string url = "https://example.com/a;touch${IFS}" + (dir / "pwned").string() + "&b=$(id)";
    EXPECT_TRUE(UrlOpener::Open(url));
    // The script may still be running when Open returns, so the test polls for up to 500 · 10 ms =
    // 5 s.
    for (int i = 0; i < 500 && !fs::exists(record); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.c_str(), 1);
    std::ifstream in(record);
    std::stringstream got;
    got << in.rdbuf();
    // Exactly one line shows that there was a single argument, unchanged, as a second one would
    // add a line.
    EXPECT_EQ(got.str(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_TRUE(log.errors.empty());
    fs::remove_all(dir);
}

TEST(UrlOpenerTest, EscapesTextForAnAddressWithSpacesAsPercentTwenty) {
    struct Case {
        const char* text;
        const char* escaped;
    } cases[] = {
        {"Mosivo", "Mosivo"},
        {"Hello guy!", "Hello%20guy%21"},
        {"a+b=c&d?e#f/g", "a%2Bb%3Dc%26d%3Fe%23f%2Fg"},
        {"line\r\nnext", "line%0D%0Anext"},
        {"keep*-._~", "keep*-._%7E"},
        {"caf\xC3\xA9", "caf%C3%A9"},
        {"100%", "100%25"},
        {"", ""},
    };
    // Escaping goes byte by byte, so the two UTF-8 bytes of é become two escapes. The characters *
    // - . _ stay as they are, while ~ is escaped.
    for (const Case& c : cases) EXPECT_EQ(UrlOpener::EscapeForAddress(c.text), c.escaped) << c.text;
}

}  // namespace
