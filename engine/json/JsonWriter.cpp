#include "engine/json/JsonWriter.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Value = nlohmann::ordered_json;

// One write in progress. Bad content is counted rather than logged where it is met, so a document full of
// NaNs gives one log line, not thousands.
struct WriteState {
    std::string text;
    int nonFiniteNumbers = 0;
    int badTextBytes = 0;
    int binaryValues = 0;
};

// Length of the well-formed UTF-8 sequence starting at `at`, or 0 when the bytes there are not one
// (stray continuation byte, overlong form, surrogate, beyond U+10FFFF, or cut short).
std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byteAt = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    const unsigned char lead = byteAt(at);
    std::size_t length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondLow = 0xA0;  // below is an overlong form
        } else if (lead == 0xED) {
            secondHigh = 0x9F;  // above are the UTF-16 surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondLow = 0x90;
        } else if (lead == 0xF4) {
            secondHigh = 0x8F;  // above is beyond U+10FFFF
        }
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    const unsigned char second = byteAt(at + 1);
    if (second < secondLow || second > secondHigh) {
        return 0;
    }
    for (std::size_t index = at + 2; index < at + length; ++index) {
        if (byteAt(index) < 0x80 || byteAt(index) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void writeString(WriteState& state, std::string_view text) {
    static constexpr char hexDigits[] = "0123456789abcdef";
    std::string& out = state.text;
    out += '"';
    std::size_t at = 0;
    while (at < text.size()) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x80) {
            const std::size_t length = utf8SequenceLength(text, at);
            if (length == 0) {
                // A reader would reject the whole file for one bad byte; keep the rest of the text.
                out += "\xEF\xBF\xBD";
                ++state.badTextBytes;
                ++at;
            } else {
                out.append(text.substr(at, length));
                at += length;
            }
            continue;
        }
        switch (byte) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += hexDigits[byte >> 4];
                    out += hexDigits[byte & 0x0F];
                } else {
                    out += static_cast<char>(byte);
                }
                break;
        }
        ++at;
    }
    out += '"';
}

template <typename Integer>
void writeInteger(WriteState& state, Integer value) {
    char buffer[24];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    state.text.append(buffer, error == std::errc() ? end : buffer);
}

// Recursion depth is the document's nesting depth, a handful of levels for anything the game writes.
void writeValue(WriteState& state, const Value& value) {
    switch (value.type()) {
        case Value::value_t::object: {
            state.text += '{';
            bool first = true;
            for (const auto& item : value.items()) {
                if (!first) {
                    state.text += ',';
                }
                first = false;
                writeString(state, item.key());
                state.text += ':';
                writeValue(state, item.value());
            }
            state.text += '}';
            break;
        }
        case Value::value_t::array: {
            state.text += '[';
            bool first = true;
            for (const Value& element : value) {
                if (!first) {
                    state.text += ',';
                }
                first = false;
                writeValue(state, element);
            }
            state.text += ']';
            break;
        }
        case Value::value_t::string:
            writeString(state, *value.get_ptr<const Value::string_t*>());
            break;
        case Value::value_t::boolean:
            state.text += *value.get_ptr<const Value::boolean_t*>() ? "true" : "false";
            break;
        case Value::value_t::number_integer:
            writeInteger(state, *value.get_ptr<const Value::number_integer_t*>());
            break;
        case Value::value_t::number_unsigned:
            writeInteger(state, *value.get_ptr<const Value::number_unsigned_t*>());
            break;
        case Value::value_t::number_float: {
            const double number = *value.get_ptr<const Value::number_float_t*>();
            if (!std::isfinite(number)) {
                ++state.nonFiniteNumbers;
            }
            state.text += JsonWriter::FormatDouble(number);
            break;
        }
        case Value::value_t::binary:
            ++state.binaryValues;
            state.text += "null";
            break;
        case Value::value_t::null:
        case Value::value_t::discarded:
        default:
            state.text += "null";
            break;
    }
}

}  // namespace

std::string JsonWriter::WriteCompact(const nlohmann::ordered_json& value) {
    WriteState state;
    try {
        writeValue(state, value);
    } catch (const std::exception& error) {
        // Only allocation failures can get here; hand back nothing rather than half a document.
        Log::Error(std::string("JsonWriter: could not write the document: ") + error.what());
        return {};
    }
    if (state.nonFiniteNumbers > 0) {
        Log::Error("JsonWriter: wrote 0 for " + std::to_string(state.nonFiniteNumbers) +
                   " NaN or infinite number(s), which JSON cannot hold");
    }
    if (state.badTextBytes > 0) {
        Log::Error("JsonWriter: replaced " + std::to_string(state.badTextBytes) +
                   " malformed UTF-8 byte(s) in text with U+FFFD");
    }
    if (state.binaryValues > 0) {
        Log::Error("JsonWriter: wrote null for " + std::to_string(state.binaryValues) +
                   " binary value(s), which JSON cannot hold");
    }
    return std::move(state.text);
}

nlohmann::ordered_json JsonWriter::Float(float value) { return static_cast<double>(value); }

std::string JsonWriter::FormatDouble(double value) {
    // Comparing with zero also catches -0.0, which would otherwise be written "-0".
    if (!std::isfinite(value) || value == 0.0) {
        return "0";
    }
    // to_chars with a precision behaves like printf("%.15g") in the "C" locale, whatever the global
    // locale is; printf itself would write a decimal comma under some locales.
    char buffer[32];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    if (error != std::errc()) {
        return "0";  // cannot happen: 15 digits, sign, point and exponent fit in the buffer
    }
    std::string text(buffer, end);
    const std::size_t exponent = text.find('e');
    if (exponent != std::string::npos) {
        text[exponent] = 'E';
    }
    return text;
}

}  // namespace engine
