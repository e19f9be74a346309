// A cpp-httplib server on 127.0.0.1 at a free port, serving from its own thread for one test.
#pragma once

#include <httplib.h>

#include <chrono>
#include <string>
#include <thread>

struct LoopbackServer {
    httplib::Server server;
    int port = 0;
    std::thread thread;

    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Ends the serving thread; a request already in a handler finishes first. Call it before what the
    // handlers touch goes away when that is not declared before the server.
    void Stop() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    ~LoopbackServer() { Stop(); }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }
};
