// One HTTP exchange as the game's downloads and uploads see it: what to ask for and what came
// back. Addresses are http:// or https://; file:// only where the request allows it (the studio's
// own deployment settings); anything else is refused by the transport.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {

struct HttpRequest {
    std::string method = "GET";  // "GET" or "POST"
    std::string url;
    std::string body;            // POST only
    std::string contentType;     // POST only; empty: application/octet-stream
    double timeoutSeconds = 10;  // the whole exchange, connection included
    std::size_t maxBytes = 4u << 20;  // a longer answer is cut off and reported as an error
    int maxRedirects = 5;
    // Only for addresses the studio wrote itself: a file:// address then reads that file.
    bool allowFileAddress = false;
    // Redirects only to the request's own scheme (an https download never continues over http).
    bool redirectsKeepScheme = false;
    // Extra request header lines, e.g. "If-None-Match: \"abc\"".
    std::vector<std::string> headers;
};

struct HttpResponse {
    // The exchange finished and `status` is the server's answer (a file:// read that worked reads 200).
    // False: nothing usable came back, and `error` says why (timeout, refused, too big, redirect loop…).
    bool completed = false;
    long status = 0;
    std::string body;
    std::string error;
    // Seconds from a Retry-After answer header, or -1 when there was none.
    double retryAfterSeconds = -1;
    // The answer's validators, for a later conditional request; empty when it sent none.
    std::string etag, lastModified;

    bool Success() const { return completed && status >= 200 && status < 300; }
};

}  // namespace engine
