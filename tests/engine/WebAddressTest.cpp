// Which addresses count as web addresses, the only kind the game fetches from addresses it is given.
#include <gtest/gtest.h>

#include "engine/net/WebAddress.h"

namespace {

TEST(WebAddressTest, OnlyHttpAndHttpsWithAHost) {
    struct Case {
        const char* address;
        bool web;
    } cases[] = {
        {"http://cdn.example/promo/clip.mp4", true},
        {"https://cdn.example/promo/clip.mp4?v=2#t", true},
        {"HTTPS://CDN.EXAMPLE/", true},
        {"http://127.0.0.1:8080/config", true},
        {"file:///etc/passwd", false},
        {"FILE:///proc/self/environ", false},
        {"file://localhost/etc/passwd", false},
        {"ftp://cdn.example/x", false},
        {"gopher://cdn.example/x", false},
        {"javascript:alert(1)", false},
        {"/etc/passwd", false},
        {"cdn.example/clip.mp4", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"http:/cdn.example/x", false},
        {" http://cdn.example/", false},
        {"http://cdn.example/a b.mp4", false},
        {"http://cdn.example/\r\nHost: other", false},
        {"", false},
    };
    // Every row shares this one expectation, so the address is printed to tell which failed.
    for (const Case& c : cases) EXPECT_EQ(engine::IsWebAddress(c.address), c.web) << c.address;
}

}  // namespace
