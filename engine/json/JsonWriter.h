// Writes JSON documents as compact text, the way the authoring tool saves level files: no spaces or line
// breaks, members in the order they were inserted, and fractional numbers with 15 significant digits so
// files written on any machine, in any locale, come out byte for byte the same.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Build the document as an nlohmann::ordered_json (which keeps insertion order) and hand it to
// WriteCompact. Float fields: store JsonWriter::Float(value) or simply the float itself (nlohmann widens
// it to double either way); every number_float is written with the 15-digit rule below, so a float 0.7f
// is written 0.699999988079071, while a double 0.7 is written 0.7.
class JsonWriter {
public:
    // Compact text of `value`. Integers are written in decimal. Fractional numbers follow FormatDouble.
    // Strings get the standard JSON escapes (quote, backslash, control characters) and UTF-8 passes through;
    // malformed UTF-8 bytes are replaced by U+FFFD. NaN and infinities are written as 0, and binary values
    // as null. Each kind of bad content is logged once per call with Log::Error. Never throws.
    static std::string WriteCompact(const nlohmann::ordered_json& value);

    // A float field widened to double, ready to be stored in a document.
    static nlohmann::ordered_json Float(float value);

    // The general number format with 15 significant digits, like printf("%.15G") in the "C" locale:
    // trailing zeros dropped, fixed notation for exponents -5 < e < 15, otherwise "1E-05" / "1E+15".
    // Negative zero is written "0". NaN and infinities give "0" (without logging; WriteCompact logs).
    static std::string FormatDouble(double value);
};

}  // namespace engine
