#include "fuzz/FuzzEntries.h"

#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "board/LevelData.h"
#include "board/LevelInPlay.h"
#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/resources/Photo.h"
#include "engine/resources/Texture.h"
#include "engine/storage/PrefsStore.h"
#include "progress/CatalogueReader.h"
#include "progress/OwnPuzzleCut.h"
#include "progress/OwnPuzzles.h"
#include "progress/PuzzleShareFile.h"
#include "services/DeploymentSettings.h"
#include "services/FileData.h"
#include "services/RemoteConfigClient.h"

namespace fuzzing {
namespace {

// A view, not a copy: it is valid as long as the input, and zero bytes inside it are kept.
std::string_view text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

void quiet() {
    // The static makes this happen once per process, however many inputs follow.
    static const bool done = [] {
        engine::Log::SetQuiet(true);
        return true;
    }();
    (void)done;
}

// Every read the game makes of a document, over every member, at every depth (bounded: the
// reader must stay safe however deep the text nests).
void readAll(const engine::Json& node, int depth) {
    // The root counts as depth 0, so 65 levels are visited. Each getter runs on every node
    // whatever its type, which also exercises the conversions between mismatched types.
    if (depth > 64) return;
    (void)node.AsFloat();
    (void)node.AsDouble();
    (void)node.AsInt();
    (void)node.AsInt64();
    (void)node.AsString();
    (void)node.AsBool();
    for (const std::string& key : node.Keys()) {
        (void)node.GetFloat(key);
        (void)node.GetInt(key);
        (void)node.GetString(key);
        (void)node.GetBool(key);
        (void)node.GetObject(key);
        readAll(node.Get(key), depth + 1);
    }
    for (const engine::Json& element : node.AsArray()) readAll(element, depth + 1);
}

}  // namespace

void LevelFile(const uint8_t* data, size_t size) {
    quiet();
    if (size > LevelData::kMaxTextBytes) return;  // refused before parsing, as the catalogue does
    LevelData level(text(data, size), 1, 2, "fuzzed level");
    (void)level.Unplayable();
    (void)level.cellCount();
    (void)LevelInPlay::Fingerprint(level);
    (void)LevelJson(level.scaleRatio, level.pictureSize, level.posOffset, level.groupDatas).dump();
}

void CollectionHeader(const uint8_t* data, size_t size) {
    quiet();
    if (size > CatalogueReader::kMaxHeaderBytes) return;  // refused before parsing, as the catalogue does
    // What the catalogue reads of a header, and the log line a name with any bytes makes.
    CatalogueReader::HeaderFields fields = CatalogueReader::ParseHeader(text(data, size), "fuzzed header");
    (void)engine::Log::Printable(fields.category.value_or(""));
}

void SettingsDocument(const uint8_t* data, size_t size) {
    quiet();
    auto document = engine::Json::Parse(text(data, size), "fuzzed settings");
    if (document) readAll(*document, 0);
    // The services' own readers: the remote settings document, a remote-configuration answer (and
    // the document in its parameter), the deployment settings.
    std::string error;
    (void)QuarvelMobileAds::FileData::FromJson(text(data, size), &error);
    // Each parameter value is parsed as a settings document of its own, whatever its name.
    if (auto answer = QuarvelMobileAds::RemoteConfigClient::ParseAnswer(text(data, size), &error))
        for (const auto& [name, value] : *answer) (void)QuarvelMobileAds::FileData::FromJson(value, &error);
    (void)QuarvelMobileAds::DeploymentSettings::Parse(text(data, size), "fuzzed deployment");
}

void Picture(const uint8_t* data, size_t size) {
    quiet();
    auto texture = engine::Texture::LoadFromMemory(data, size, "fuzzed picture");
    if (texture) (void)texture->GetPixel(texture->Width() / 2, texture->Height() / 2);
    // A player's photo: its EXIF orientation, and a decode straight to a reduced size, turned upright.
    engine::DecodedPicture photo = engine::Photo::Decode(data, size, 64, 64, {255, 255, 255, 255});
    if (photo.ok()) (void)photo.rgba[photo.rgba.size() / 2];
    // A share file: the level carried in its own segments, checked as an import checks it.
    const PuzzleShareFile::Contents share = PuzzleShareFile::Read(data, size);
    if (share.found == PuzzleShareFile::Found::level) {
        std::string why;
        (void)OwnPuzzleCut::CheckSharedLevel(share.levelText, share.jpeg, &why);
    }
    const OwnPuzzleDraft draft = OwnPuzzles::Open(data, size);
    if (draft.picture) (void)draft.picture->GetPixel(0, 0);
}

namespace {

// Reads records [column kind][key length][key][value length][value] off the input.
struct Records {
    // A cursor over the input that does not own it. A failed take or byte leaves the position
    // where it was.
    const uint8_t* at;
    const uint8_t* end;
    bool take(size_t n, std::string_view& out) {
        // Compares with what is left instead of computing at + n, which could point beyond the
        // buffer.
        if (static_cast<size_t>(end - at) < n) return false;
        out = {reinterpret_cast<const char*>(at), n};
        at += n;
        return true;
    }
    bool byte(uint8_t& out) {
        if (at == end) return false;
        out = *at++;
        return true;
    }
};

std::filesystem::path storeFile() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::is_directory("/dev/shm", error) ? "/dev/shm" : std::filesystem::temp_directory_path();
    // The process id keeps fuzzers running side by side from sharing a file.
    return folder / ("mosivo-fuzz-store-" + std::to_string(getpid()) + ".sqlite");
}

// A store file whose rows hold whatever the input says, of any type code and any column kind, as an
// edited or damaged file could.
void writeRows(const std::filesystem::path& file, Records records) {
    // Each input starts from an empty file; with an old one in place the table would already
    // exist.
    std::filesystem::remove(file);
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return;
    }
    sqlite3_exec(db,
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER,"
                 " rvalue REAL, svalue TEXT)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3, ?4, ?5)", -1, &insert, nullptr);
    uint8_t kind = 0, keyLength = 0, valueLength = 0;
    std::string_view key, value;
    // Stops at 64 rows or at the first record cut short, so leftover bytes are ignored.
    for (int row = 0; row < 64 && records.byte(kind) && records.byte(keyLength) && records.take(keyLength, key) &&
                      records.byte(valueLength) && records.take(valueLength, value);
         ++row) {
        // SQLITE_STATIC makes SQLite keep the pointer without copying, which works because the
        // input outlives the statement.
        sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int(insert, 2, kind % 5);  // the three known types and two unknown ones
        // One byte picks type, column and value form. Kind 23 gives type 23 % 5 = 3, column 3 + 4
        // % 3 = 4 (rvalue), and 23 / 15 = 1 is odd, so a number is bound. The value columns not
        // chosen stay NULL.
        const int column = 3 + (kind / 5) % 3;
        long long number = 0;
        // Up to eight bytes, highest first: 01 02 becomes 258, which the REAL column receives as
        // 258 / 7, about 36.86.
        for (char c : value.substr(0, 8)) number = number << 8 | static_cast<uint8_t>(c);
        if ((kind / 15) % 2 == 0)
            sqlite3_bind_text(insert, column, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        else if (column == 4)
            sqlite3_bind_double(insert, column, static_cast<double>(number) / 7.0);
        else
            sqlite3_bind_int64(insert, column, number);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

}  // namespace

void StoreValues(const uint8_t* data, size_t size) {
    quiet();
    std::string reason;
    // The kept level in play is the store value the game parses most.
    (void)LevelInPlay::Parse(text(data, size), reason);

    // The first half is the key and the rest the value: 5 bytes split into 2 and 3.
    const size_t half = size / 2;
    auto memory = engine::PrefsStore::OpenInMemory();
    memory->SetString(text(data, half), text(data + half, size - half));
    memory->SetString(LevelInPlay::kKey, text(data, size));
    (void)memory->Dump().dump();

    static const std::filesystem::path file = storeFile();
    writeRows(file, Records{data, data + size});
    {
        // A file the store moves aside is removed again, or every such input would leave one.
        std::string movedTo;
        engine::Log::SetListener([&movedTo](bool, const std::string& line) {
            // The path lies between the two phrases of the log line, and 12 is the length of the
            // first; rewording that message in the store would break this clean-up.
            if (auto at = line.find("moved it to "); at != std::string::npos)
                movedTo = line.substr(at + 12, line.find(" and started") - at - 12);
        });
        auto store = engine::PrefsStore::Open(file);
        // Must be cleared before this block ends, since the listener refers to the local movedTo.
        engine::Log::SetListener(nullptr);
        std::error_code ignored;
        if (!movedTo.empty()) std::filesystem::remove(movedTo, ignored);
        (void)store->Dump().dump();
        for (const char* key : {"star", "coin", "gem", "Map0CurrentLevel", "CoinCollect"}) (void)store->GetInt(key);
        (void)LevelInPlay::Parse(store->GetString(LevelInPlay::kKey), reason);
    }
    std::error_code error;
    // Runs after the block above has let go of the store, and also removes the rollback journal
    // SQLite may leave beside the file.
    for (const char* suffix : {"", "-journal"}) std::filesystem::remove(file.string() + suffix, error);
}

// The match is exact, and an unknown name gives null, which the caller must test before calling.
Entry EntryNamed(std::string_view target) {
    if (target == "level-file") return LevelFile;
    if (target == "collection-header") return CollectionHeader;
    if (target == "settings-document") return SettingsDocument;
    if (target == "picture") return Picture;
    if (target == "store-values") return StoreValues;
    return nullptr;
}

}  // namespace fuzzing
