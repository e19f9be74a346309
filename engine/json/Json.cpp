#include "engine/json/Json.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/JsonWriter.h"

namespace engine {

namespace {

using Value = nlohmann::ordered_json;

// Shared stand-ins for absent values. Deliberately never destroyed, so a Json held in some static can
// still be read while the program exits.
const Value& nullValue() {
    static const Value* const value = new Value();
    return *value;
}

const Value& emptyObject() {
    static const Value* const value = new Value(Value::object());
    return *value;
}

// Content files written by hand sometimes pad numbers stored as text (" 7"); blanks around are allowed.
std::string_view trimBlanks(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The number text of a string member, without blanks and without a leading '+' (from_chars rejects it);
// empty when nothing is left or when the sign is doubled ("+-1").
std::string_view numberText(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            return {};
        }
    }
    return text;
}

// from_chars is locale independent, unlike strtod, and must consume the whole text ("12abc" is not 12).
std::optional<double> parseDouble(std::string_view text) {
    text = numberText(text);
    if (text.empty()) {
        return std::nullopt;
    }
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// Integers stored as text are read exactly (a double would lose digits past 2^53); out of the int64
// range, or with a fraction, the caller falls back to parseDouble and clamps.
std::optional<std::int64_t> parseInt64(std::string_view text) {
    text = numberText(text);
    if (text.empty()) {
        return std::nullopt;
    }
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::int64_t truncateToInt64(double value) {
    // 2^63 is exact in a double; anything at or beyond it would overflow the cast.
    constexpr double limit = 9223372036854775808.0;
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= limit) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value <= -limit) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);  // the cast truncates toward zero
}

// Produces the one-line reason for a failed parse. Only runs after the fast parse has already failed, so
// the second pass over the text costs nothing on good files.
class ParseErrorCatcher final : public nlohmann::json_sax<Value> {
public:
    std::string reason = "unknown parse error";

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) override {
        // Drop the library's "[json.exception.parse_error.101] " tag: the log line names the file instead.
        std::string_view text = error.what();
        const std::size_t tagEnd = text.find("] ");
        if (!text.empty() && text.front() == '[' && tagEnd != std::string_view::npos) {
            text.remove_prefix(tagEnd + 2);
        }
        // The last token can be a whole runaway string literal; keep the log line readable.
        constexpr std::size_t longest = 240;
        reason = std::string(text.substr(0, longest));
        if (text.size() > longest) {
            reason += "...";
        }
        return false;
    }
};

std::string describeParseError(std::string_view text) {
    ParseErrorCatcher catcher;
    Value::sax_parse(text.data(), text.data() + text.size(), &catcher);
    return catcher.reason;
}

}  // namespace

Json::Json() : node(&nullValue()) {}

Json::Json(nlohmann::ordered_json value) {
    auto owned = std::make_shared<const Value>(std::move(value));
    node = owned.get();
    document = std::move(owned);
}

Json::Json(std::shared_ptr<const nlohmann::ordered_json> document, const nlohmann::ordered_json* node)
    : document(std::move(document)), node(node) {}

std::optional<Json> Json::Parse(std::string_view text, std::string_view source) {
    std::string reason;
    try {
        // The non-throwing parse: a bad file is ordinary input here, not an exceptional event.
        Value parsed = Value::parse(text.data(), text.data() + text.size(), nullptr, false);
        if (!parsed.is_discarded()) {
            return Json(std::move(parsed));
        }
        reason = describeParseError(text);
    } catch (const std::exception& error) {
        // Only allocation failures can get here; the file is still reported like any other bad file.
        reason = error.what();
    }
    Log::Error("Json: " + std::string(source) + " is not JSON: " + reason);
    return std::nullopt;
}

bool Json::IsObject() const { return node->is_object(); }

bool Json::IsArray() const { return node->is_array(); }

std::vector<std::string> Json::Keys() const {
    std::vector<std::string> keys;
    if (node->is_object()) {
        keys.reserve(node->size());
        for (const auto& item : node->items()) {
            keys.push_back(item.key());
        }
    }
    return keys;
}

bool Json::Has(std::string_view key) const { return member(key) != nullptr; }

const nlohmann::ordered_json* Json::member(std::string_view key) const {
    if (!node->is_object()) {
        return nullptr;
    }
    const auto found = node->find(key);
    return found == node->end() ? nullptr : &*found;
}

Json Json::wrap(const nlohmann::ordered_json* child) const {
    return child == nullptr ? Json() : Json(document, child);
}

float Json::GetFloat(std::string_view key) const { return wrap(member(key)).AsFloat(); }

double Json::GetDouble(std::string_view key) const { return wrap(member(key)).AsDouble(); }

int Json::GetInt(std::string_view key) const { return wrap(member(key)).AsInt(); }

std::int64_t Json::GetInt64(std::string_view key) const { return wrap(member(key)).AsInt64(); }

std::string Json::GetString(std::string_view key) const { return wrap(member(key)).AsString(); }

bool Json::GetBool(std::string_view key) const { return wrap(member(key)).AsBool(); }

std::vector<Json> Json::GetArray(std::string_view key) const { return wrap(member(key)).AsArray(); }

Json Json::Get(std::string_view key) const { return wrap(member(key)); }

Json Json::GetObject(std::string_view key) const {
    const Value* child = member(key);
    if (child == nullptr || !child->is_object()) {
        return Json(nullptr, &emptyObject());
    }
    return Json(document, child);
}

std::size_t Json::Size() const { return node->is_array() ? node->size() : 0; }

Json Json::At(std::size_t index) const {
    if (!node->is_array() || index >= node->size()) {
        return Json();
    }
    return Json(document, &(*node)[index]);
}

float Json::AsFloat() const {
    const double value = AsDouble();
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest) {
        return std::numeric_limits<float>::max();
    }
    if (value < -largest) {
        return -std::numeric_limits<float>::max();
    }
    return static_cast<float>(value);
}

double Json::AsDouble() const {
    switch (node->type()) {
        case Value::value_t::number_integer:
            return static_cast<double>(*node->get_ptr<const Value::number_integer_t*>());
        case Value::value_t::number_unsigned:
            return static_cast<double>(*node->get_ptr<const Value::number_unsigned_t*>());
        case Value::value_t::number_float: {
            // Parsed text cannot hold NaN or infinity, but a hand-built value can.
            const double value = *node->get_ptr<const Value::number_float_t*>();
            return std::isfinite(value) ? value : 0.0;
        }
        case Value::value_t::string:
            return parseDouble(*node->get_ptr<const Value::string_t*>()).value_or(0.0);
        default:
            return 0.0;
    }
}

int Json::AsInt() const {
    const std::int64_t value = AsInt64();
    if (value > std::numeric_limits<int>::max()) {
        return std::numeric_limits<int>::max();
    }
    if (value < std::numeric_limits<int>::min()) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(value);
}

std::int64_t Json::AsInt64() const {
    switch (node->type()) {
        case Value::value_t::number_integer:
            return *node->get_ptr<const Value::number_integer_t*>();
        case Value::value_t::number_unsigned: {
            const auto value = *node->get_ptr<const Value::number_unsigned_t*>();
            constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
            return value > largest ? std::numeric_limits<std::int64_t>::max()
                                   : static_cast<std::int64_t>(value);
        }
        case Value::value_t::number_float:
            return truncateToInt64(*node->get_ptr<const Value::number_float_t*>());
        case Value::value_t::string: {
            const std::string& text = *node->get_ptr<const Value::string_t*>();
            if (const auto exact = parseInt64(text)) {
                return *exact;
            }
            if (const auto approximate = parseDouble(text)) {
                return truncateToInt64(*approximate);
            }
            return 0;
        }
        default:
            return 0;
    }
}

std::string Json::AsString() const {
    switch (node->type()) {
        case Value::value_t::string:
            return *node->get_ptr<const Value::string_t*>();
        case Value::value_t::number_integer:
            return std::to_string(*node->get_ptr<const Value::number_integer_t*>());
        case Value::value_t::number_unsigned:
            return std::to_string(*node->get_ptr<const Value::number_unsigned_t*>());
        case Value::value_t::number_float:
            return JsonWriter::FormatDouble(*node->get_ptr<const Value::number_float_t*>());
        default:
            return {};
    }
}

bool Json::AsBool() const { return node->is_boolean() && *node->get_ptr<const Value::boolean_t*>(); }

std::vector<Json> Json::AsArray() const {
    std::vector<Json> elements;
    if (node->is_array()) {
        elements.reserve(node->size());
        for (const Value& element : *node) {
            elements.push_back(Json(document, &element));
        }
    }
    return elements;
}

const nlohmann::ordered_json& Json::Raw() const { return *node; }

}  // namespace engine
