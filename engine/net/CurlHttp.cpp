// PerformHttp over libcurl: only http and https addresses (file where the request allows it),
// redirects only to http and https, bounded in time and in size, and no signals (it runs on worker
// threads).
#ifndef __EMSCRIPTEN__  // the browser's downloads go through its fetch (FetchDownloader.cpp)
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>

#include <dlfcn.h>

// Called through pointers, so the checking macros that stand in for these calls are left out.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include "engine/net/Downloader.h"

namespace engine {
namespace {

struct Transfer {
    const HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    const std::function<bool()>* cancel = nullptr;
    bool tooBig = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    if (t->response->body.size() + n > t->request->maxBytes) {
        t->tooBig = true;
        return 0;  // makes curl stop with a write error
    }
    t->response->body.append(data, n);
    return n;
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    std::string line(data, n);
    // The value of header `name` (lower case, with its colon) when this line is that header.
    auto value = [&](const std::string& name) -> std::optional<std::string> {
        if (line.size() <= name.size()) return std::nullopt;
        std::string head = line.substr(0, name.size());
        for (char& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (head != name) return std::nullopt;
        std::string v = line.substr(name.size());
        const auto first = v.find_first_not_of(" \t"), last = v.find_last_not_of(" \t\r\n");
        return first == std::string::npos ? std::string() : v.substr(first, last - first + 1);
    };
    if (auto v = value("retry-after:")) {
        char* end = nullptr;
        double seconds = std::strtod(v->c_str(), &end);
        if (end != v->c_str() && seconds >= 0) t->response->retryAfterSeconds = seconds;
    } else if (auto etag = value("etag:")) {
        t->response->etag = *etag;
    } else if (auto modified = value("last-modified:")) {
        t->response->lastModified = *modified;
    }
    return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return (*t->cancel && (*t->cancel)()) ? 1 : 0;
}

// libcurl is opened with the first transfer rather than linked: it brings some thirty libraries
// (TLS, Kerberos, LDAP, SSH...) whose loading and binding cost every launch about a third of the
// time the process took to reach main. The first transfer runs on a worker thread, so no frame
// waits for it.
struct Curl {
    decltype(&::curl_global_init) globalInit = nullptr;
    decltype(&::curl_easy_init) init = nullptr;
    decltype(&::curl_easy_setopt) setopt = nullptr;
    decltype(&::curl_easy_perform) perform = nullptr;
    decltype(&::curl_easy_getinfo) getinfo = nullptr;
    decltype(&::curl_easy_strerror) strerror = nullptr;
    decltype(&::curl_easy_cleanup) cleanup = nullptr;
    decltype(&::curl_slist_append) slistAppend = nullptr;
    decltype(&::curl_slist_free_all) slistFreeAll = nullptr;
    std::string error;  // why downloads cannot run; empty when they can
};

const Curl& openCurl() {
    static const Curl api = [] {
        Curl c;
        void* library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char* why = dlerror();
            c.error = std::string("downloads are off: libcurl cannot be opened (") + (why ? why : "libcurl.so.4") + ")";
            return c;
        }
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library, name));
            if (!fn && c.error.empty()) c.error = std::string("downloads are off: libcurl lacks ") + name;
        };
        bind(c.globalInit, "curl_global_init");
        bind(c.init, "curl_easy_init");
        bind(c.setopt, "curl_easy_setopt");
        bind(c.perform, "curl_easy_perform");
        bind(c.getinfo, "curl_easy_getinfo");
        bind(c.strerror, "curl_easy_strerror");
        bind(c.cleanup, "curl_easy_cleanup");
        bind(c.slistAppend, "curl_slist_append");
        bind(c.slistFreeAll, "curl_slist_free_all");
        if (c.error.empty()) c.globalInit(CURL_GLOBAL_DEFAULT);
        return c;
    }();
    return api;
}

}  // namespace

HttpResponse PerformHttp(const HttpRequest& request, const std::function<bool()>& cancel) {
    const Curl& api = openCurl();
    HttpResponse response;
    if (!api.error.empty()) {
        response.error = api.error;
        return response;
    }
    CURL* curl = api.init();
    if (!curl) {
        response.error = "cannot start a transfer";
        return response;
    }
    Transfer t{&request, &response, &cancel};
    char errorText[CURL_ERROR_SIZE] = {};
    auto timeoutMs = static_cast<long>(request.timeoutSeconds > 0 ? request.timeoutSeconds * 1000 : 10000);
    api.setopt(curl, CURLOPT_URL, request.url.c_str());
    api.setopt(curl, CURLOPT_PROTOCOLS_STR, request.allowFileAddress ? "http,https,file" : "http,https");
    const bool secure = request.url.rfind("https://", 0) == 0;
    api.setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, !request.redirectsKeepScheme ? "http,https" : secure ? "https" : "http");
    api.setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    api.setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.maxRedirects));
    api.setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api.setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);
    api.setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(request.maxBytes));
    api.setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
    api.setopt(curl, CURLOPT_WRITEDATA, &t);
    api.setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    api.setopt(curl, CURLOPT_HEADERDATA, &t);
    api.setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
    api.setopt(curl, CURLOPT_XFERINFODATA, &t);
    api.setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    api.setopt(curl, CURLOPT_USERAGENT, "Mosivo/" MOSIVO_VERSION);
    curl_slist* headers = nullptr;
    if (request.method == "POST") {
        api.setopt(curl, CURLOPT_POST, 1L);
        api.setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
        api.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        std::string type = "Content-Type: " + (request.contentType.empty() ? std::string("application/octet-stream")
                                                                            : request.contentType);
        headers = api.slistAppend(headers, type.c_str());
        headers = api.slistAppend(headers, "Expect:");
    }
    for (const std::string& line : request.headers)
        if (line.find_first_of("\r\n") == std::string::npos) headers = api.slistAppend(headers, line.c_str());
    if (headers) api.setopt(curl, CURLOPT_HTTPHEADER, headers);

    CURLcode code = api.perform(curl);
    if (code == CURLE_OK) {
        long status = 0;
        api.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        response.completed = true;
        response.status = status == 0 ? 200 : status;  // file:// has no status line
    } else {
        response.body.clear();
        if (t.tooBig || code == CURLE_FILESIZE_EXCEEDED)
            response.error = "answer longer than " + std::to_string(request.maxBytes) + " bytes";
        else if (code == CURLE_ABORTED_BY_CALLBACK)
            response.error = "cancelled";
        else
            response.error = errorText[0] ? errorText : api.strerror(code);
    }
    if (headers) api.slistFreeAll(headers);
    api.cleanup(curl);
    return response;
}

}  // namespace engine
#endif
