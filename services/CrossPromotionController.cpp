/*
 * Takes the promotion's addresses and switches through SetUrl, loads its two pictures into memory
 * and keeps its videos as files. Pictures and texts go through download, while GetVideo has its
 * own path because it must look in the cache, join callers that want the same address and report
 * failure. Answers to both come through one downloader, which Awake creates, Update polls and
 * OnDestroy drops. Before Awake, or in a copy that removed itself, picture and text requests start
 * nothing, and a video that is not cached fails at once.
 */
#include "services/CrossPromotionController.h"

#include <cstdint>
#include <fstream>
#include <system_error>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/net/WebAddress.h"
#include "engine/platform/DataPaths.h"
#include "engine/storage/Prefs.h"

namespace Quarvel::CrossPromotion {
namespace {

namespace fs = std::filesystem;
using engine::Prefs;

// The holder is a local static, built at first use, so it does not depend on the order in which
// other statics are set up.
engine::Ref<CrossPromotionController>& current() {
    static engine::Ref<CrossPromotionController> ref;
    return ref;
}

// The first limit refuses a name, the other two only shorten it. A finished cache name has at most
// 64 + 1 + 12 + 12 = 89 characters: stem, "-", hash, extension.
constexpr std::size_t kMaxNameLength = 96;
constexpr std::size_t kMaxStemLength = 64, kMaxExtensionLength = 12;

// FNV-1a over the whole address: the same on every machine and in every run.
std::string addressHash(std::string_view url) {
    uint64_t h = 1469598103934665603ull;
    for (char c : url) {
        // Without the cast, a byte above 127 would be sign-extended where char is signed, and the
        // same address would hash differently from one platform to another.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(12, '0');
    // Filled from the right, four bits at a time: the lowest bits land in text[11]. Twelve digits
    // use the low 48 bits of the hash, and small values keep their leading zeros.
    for (int i = 11; i >= 0; --i, h >>= 4) text[static_cast<std::size_t>(i)] = digits[h & 15];
    return text;
}

// Addresses come from the remote settings: only web addresses are fetched (never a local file).
bool webAddress(const std::string& url) {
    if (engine::IsWebAddress(url)) return true;
    engine::Log::Error("cross-promotion: \"" + url + "\" is not an http or https address; not fetched");
    return false;
}

// Returns false with the reason in `why`. The parent folder is created when needed.
bool writeFile(const fs::path& path, const std::string& bytes, std::string& why) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    // The error code is tested rather than the return value, since create_directories also returns
    // false when the folder already exists.
    if (ec) {
        why = ec.message();
        return false;
    }
    // Written beside the cache file and renamed over it, so a cut-off write never looks cached.
    const fs::path part = path.string() + ".part";
    {
        // The enclosing block closes the stream before the rename below, because some systems do
        // not rename a file that is still open.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The flush pushes out buffered bytes, so a full disk shows here. It also catches a file
        // that could not be opened, as the stream has stayed in its failed state since then.
        if (!out.flush()) {
            why = "cannot write";
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        why = ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace

CrossPromotionController* CrossPromotionController::instance() { return current().get(); }

void CrossPromotionController::Awake() {
    // A later copy leaves before it takes the holder or creates a downloader, so the first one
    // keeps serving.
    if (current() && current().get() != this) {
        engine::Application::Destroy(GetNode());
        return;
    }
    current() = this;
    // Only a node without a parent is marked to outlive the scene.
    if (auto* app = engine::Application::Current(); app && !GetNode()->Parent()) app->DontDestroyOnLoad(GetNode());
    downloader_ = engine::Downloader::Create();
}

void CrossPromotionController::Update() {
    if (downloader_) downloader_->Poll();
}

void CrossPromotionController::OnDestroy() {
    // The check matters for a removed copy: its OnDestroy must not clear the holder of the one
    // still in use.
    if (current().get() == this) current().reset();
    downloader_.reset();
}

void CrossPromotionController::SetUrl(const std::string& icon, const std::string& banner, const std::string& video,
                                      const std::string& videoEnd, const std::string& android, const std::string& ios,
                                      int startVideo, int endVideo, int menuIcon, int endIcon, int settingBanner,
                                      int endgameBanner, int enable) {
    iconURL = icon;
    bannerURL = banner;
    videoURL = video;
    videoURLEndgame = videoEnd;
    AndroidAppPackage = android;
    IOSAppID = ios;
    SetSwitch("EnableVideoOnStart", startVideo);
    SetSwitch("EnableVideoOnEndgame", endVideo);
    SetSwitch("EnableIconOnMenu", menuIcon);
    SetSwitch("EnableIconOnEndgame", endIcon);
    SetSwitch("EnableBannerOnSetting", settingBanner);
    SetSwitch("EnableBannerOnEndGame", endgameBanner);
    engine::Ref<CrossPromotionController> self(this);
    // The previous picture stays until the new one is decoded. An empty or failing address
    // therefore leaves the old one in place.
    GetImage(iconURL, [self](std::shared_ptr<engine::Texture> t) { if (self) self->appIcon = std::move(t); });
    GetImage(bannerURL, [self](std::shared_ptr<engine::Texture> t) { if (self) self->appBanner = std::move(t); });
    // Exactly 1 turns the promotion on. The stored switches differ: for them any value but 0
    // counts as on.
    EnableCrossPromotion = enable == 1;
    // Comes last because listeners read what was set above; the manager's listener may start the
    // video at once. The pictures may still be on their way.
    configuredEvt.Invoke();
}

void CrossPromotionController::download(const std::string& url, std::size_t maxBytes,
                                        std::function<void(std::string&& body)> onSuccess) {
    // The empty address is tested first, so a promotion without a picture leaves no error line in
    // the log.
    if (url.empty() || !downloader_ || !webAddress(url)) return;
    engine::HttpRequest request;
    request.url = url;
    request.maxBytes = maxBytes;
    request.timeoutSeconds = 60;
    downloader_->Submit(std::move(request), [url, onSuccess = std::move(onSuccess)](engine::HttpResponse response) {
        if (!response.Success()) {
            // A completed exchange has a status worth logging; otherwise only the transport's
            // error text tells what happened.
            engine::Log::Error("cross-promotion download " + url + " failed: " +
                               (response.completed ? "HTTP " + std::to_string(response.status) : response.error));
            return;
        }
        onSuccess(std::move(response.body));
    });
}

void CrossPromotionController::GetImage(const std::string& url,
                                        std::function<void(std::shared_ptr<engine::Texture>)> callback) {
    download(url, kMaxPictureBytes, [url, callback = std::move(callback)](std::string&& body) {
        auto picture = engine::Texture::LoadFromMemory(body.data(), body.size(), url);
        if (!picture) return;  // the decoder has logged why
        if (callback) callback(std::move(picture));
    });
}

// Shares the picture limit of 8 MiB. The text passed to the callback lives only for that call, so
// a caller that needs it later must copy it.
void CrossPromotionController::GetText(const std::string& url, std::function<void(const std::string&)> callback) {
    download(url, kMaxPictureBytes, [callback = std::move(callback)](std::string&& body) {
        if (callback) callback(body);
    });
}

void CrossPromotionController::GetVideo(const std::string& url, std::function<void(const fs::path&)> callback,
                                        std::function<void()> onFailed) {
    // Neither callback runs for an empty address, so a caller that waits for one of them has to
    // test for this itself.
    if (url.empty()) return;
    if (!webAddress(url)) {
        if (onFailed) onFailed();
        return;
    }
    auto name = CacheName(url);
    if (!name) {
        engine::Log::Error("cross-promotion video " + url + ": no file name can be made from the address; not kept");
        if (onFailed) onFailed();
        return;
    }
    // Must come before the file check: if a refused file could not be deleted, it would otherwise
    // be handed out again.
    if (refusedVideos_.count(*name)) {  // logged when it was refused
        if (onFailed) onFailed();
        return;
    }
    const fs::path path = CacheFolder() / *name;
    std::error_code ec;
    if (fs::is_regular_file(path, ec)) {
        // A cached video calls back before GetVideo returns, so callers must have their state
        // ready beforehand.
        if (callback) callback(path);
        return;
    }
    auto& waiting = videoWaiters_[url];
    waiting.push_back({std::move(callback), std::move(onFailed)});
    // Only the first waiter starts a request. Three calls during one download make the list 1, 2
    // and 3 long: one request, three answers.
    if (waiting.size() > 1) return;  // already downloading
    engine::Ref<CrossPromotionController> self(this);
    auto finish = [self, url](const fs::path* written) {
        if (!self) return;
        // The list is taken out of the map before any callback runs. A callback that asks for the
        // same address again then starts a new list instead of growing the one being walked.
        auto node = self->videoWaiters_.extract(url);
        if (node.empty()) return;
        for (auto& w : node.mapped()) {
            if (written && w.done) w.done(*written);
            if (!written && w.failed) w.failed();
        }
    };
    // The waiter is already in the list, so finishing with null runs its onFailed.
    if (!downloader_) return finish(nullptr);
    engine::HttpRequest request;
    request.url = url;
    request.maxBytes = kMaxVideoBytes;
    request.timeoutSeconds = 120;
    downloader_->Submit(std::move(request), [url, path, finish](engine::HttpResponse response) {
        if (!response.Success()) {
            engine::Log::Error("cross-promotion download " + url + " failed: " +
                               (response.completed ? "HTTP " + std::to_string(response.status) : response.error));
            finish(nullptr);
            return;
        }
        std::string why;
        // Waiters hear of the file only after it stands under its final name.
        if (!writeFile(path, response.body, why)) {
            engine::Log::Error("cross-promotion video " + path.string() + ": " + why);
            finish(nullptr);
            return;
        }
        finish(&path);
    });
}

void CrossPromotionController::DropCachedVideo(const fs::path& file) {
    // Paths are compared as written, without resolving links or "..", so pass the path as GetVideo
    // gave it.
    if (file.parent_path() != CacheFolder()) return;
    // Stored under the cache name, the same key GetVideo looks up. The name contains the address
    // hash, so another address with the same file name is still fetched.
    refusedVideos_.insert(file.filename().string());
    std::error_code ec;
    fs::remove(file, ec);  // the player has logged why it could not be played
}

bool CrossPromotionController::CheckAppInstallation(const std::string&) const { return false; }

// The default 0 keeps each placement off until settings have been stored once.
bool CrossPromotionController::EnableVideoOnStart() { return Prefs::GetInt("EnableVideoOnStart", 0) != 0; }
bool CrossPromotionController::EnableVideoOnEndgame() { return Prefs::GetInt("EnableVideoOnEndgame", 0) != 0; }
bool CrossPromotionController::EnableIconOnMenu() { return Prefs::GetInt("EnableIconOnMenu", 0) != 0; }
bool CrossPromotionController::EnableIconOnEndgame() { return Prefs::GetInt("EnableIconOnEndgame", 0) != 0; }
bool CrossPromotionController::EnableBannerOnSetting() { return Prefs::GetInt("EnableBannerOnSetting", 0) != 0; }
bool CrossPromotionController::EnableBannerOnEndGame() { return Prefs::GetInt("EnableBannerOnEndGame", 0) != 0; }
void CrossPromotionController::SetSwitch(const char* key, int value) { Prefs::SetInt(key, value); }

std::optional<std::string> CrossPromotionController::CacheName(std::string_view url) {
    // Kept for the hash, which covers the query that the next line cuts off.
    const std::string_view whole = url;
    url = url.substr(0, url.find_first_of("?#"));
    const auto slash = url.find_last_of("/\\");
    std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    std::string base;
    // Works byte by byte, so one accented letter in UTF-8 becomes two "_".
    for (char c : last) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '-' || c == '_';
        base += ok ? c : '_';
    }
    // An address ending in "/" leaves an empty name and gives none; so does ".mp4", which starts
    // with a dot.
    if (base.empty() || base.front() == '.' || base.size() > kMaxNameLength) return std::nullopt;
    const auto dot = base.find_last_of('.');
    std::string extension = dot == std::string::npos ? std::string() : base.substr(dot);
    // The limit counts the dot. In "clip.averylongending" the ending has 16 characters, so it is
    // not treated as an extension and stays in the stem.
    if (extension.size() > kMaxExtensionLength) extension.clear();
    std::string stem = base.substr(0, base.size() - extension.size());
    // Long names that share their first 64 characters still get different files through the hash.
    if (stem.size() > kMaxStemLength) stem.resize(kMaxStemLength);
    return stem + "-" + addressHash(whole) + extension;
}

fs::path CrossPromotionController::CacheFolder() { return engine::DataPaths::PersistentDataPath() / "promo"; }

}  // namespace Quarvel::CrossPromotion
