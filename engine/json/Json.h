// Read-only view of a JSON document: level files, collection headers and settings documents are read
// through it. Reads never fail loudly: a missing or odd member reads as zero, empty text or an empty list,
// so content written by older tools (numbers stored as text, members left out) still loads.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// A Json is one node of a parsed document plus shared ownership of the whole document, so copies are two
// pointers and a reference count, and a node taken from a document (GetObject, GetArray, At) stays valid
// after the Json it came from is gone. The document is never modified through a Json.
//
// Read rules, the same for GetX(key) on an object and AsX() on the node itself:
// - absent member, or any member of a Json that is not an object: 0, "", false, no elements, empty object;
// - a number read as an integer is truncated toward zero (3.9 -> 3, -3.9 -> -3) and clamped to the range
//   of the result type; a float read is clamped to the float range;
// - a string holding a number (surrounding blanks and a leading '+' allowed: "12", "-0.5", " 7") reads as
//   that number; any other string reads 0; "nan"/"inf" are not numbers here;
// - a number read as text gives its decimal text (integers without ".0", fractions with up to 15
//   significant digits, as JsonWriter writes them);
// - any other kind (object where a number is expected, number where a list is expected, true/false/null
//   where a number or text is expected, a number where true/false is expected) reads as 0 / empty / false.
class Json {
public:
    // An empty node (JSON null): every read gives the absent value.
    Json();
    // Takes ownership of an already built value, e.g. for reading back what the authoring tool built.
    explicit Json(nlohmann::ordered_json value);

    // Parses a whole document. On text that is not JSON (including an empty text or trailing garbage)
    // returns std::nullopt after writing one Log::Error line naming `source` (a path, or any label the
    // caller wants in the log) and the reason. Never throws. A leading UTF-8 byte order mark is accepted.
    static std::optional<Json> Parse(std::string_view text, std::string_view source);

    bool IsObject() const;
    bool IsArray() const;
    // Member names of an object in document order; empty for anything else.
    std::vector<std::string> Keys() const;
    bool Has(std::string_view key) const;

    float GetFloat(std::string_view key) const;
    double GetDouble(std::string_view key) const;
    int GetInt(std::string_view key) const;
    std::int64_t GetInt64(std::string_view key) const;
    std::string GetString(std::string_view key) const;
    // True only for a JSON true; numbers and text such as "true" read false.
    bool GetBool(std::string_view key) const;
    std::vector<Json> GetArray(std::string_view key) const;
    // The member node itself, whatever its kind (an empty node when absent), e.g. to walk a list with At().
    Json Get(std::string_view key) const;
    // An object member, or an empty object (IsObject() true, no keys) when absent or of another kind.
    Json GetObject(std::string_view key) const;

    // Element count of an array; 0 for anything else (objects included: use Keys()).
    std::size_t Size() const;
    // Element `index` of an array; an empty node when out of range or when this is not an array.
    Json At(std::size_t index) const;

    float AsFloat() const;
    double AsDouble() const;
    int AsInt() const;
    std::int64_t AsInt64() const;
    std::string AsString() const;
    bool AsBool() const;
    std::vector<Json> AsArray() const;

    // The underlying value, for callers that need something the reads above do not give. Valid as long as
    // any Json of the same document is alive.
    const nlohmann::ordered_json& Raw() const;

private:
    Json(std::shared_ptr<const nlohmann::ordered_json> document, const nlohmann::ordered_json* node);
    // The member `key` of this node, or nullptr when absent or when this is not an object.
    const nlohmann::ordered_json* member(std::string_view key) const;
    Json wrap(const nlohmann::ordered_json* node) const;

    // Null for the shared empty values; `node` then points at a static value that lives forever.
    std::shared_ptr<const nlohmann::ordered_json> document;
    const nlohmann::ordered_json* node;
};

}  // namespace engine
