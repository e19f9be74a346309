/*
 * Checks that JSON read through `Json` gives forgiving, predictable values and that `JsonWriter`
 * produces exact, repeatable text. The reading half parses small documents and asks for members
 * that are absent, of another kind, out of range or written as text, expecting empty or clamped
 * values in place of failures. The writing half compares whole output strings, since number
 * format, member order and escaping all count, and often parses the output again to show that the
 * two sides agree. The tests share a fixture that captures log lines, so each can also state how
 * many errors a call may report. Its listener is installed before each test and removed after it.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/json/Json.h"
#include "engine/json/JsonWriter.h"

namespace {

using engine::Json;
using engine::JsonWriter;
using nlohmann::ordered_json;

// Collects log lines so a test can tell how many errors a call produced.
class JsonTest : public ::testing::Test {
protected:
    // The listener captures the fixture itself, so it must not stay installed after the test that
    // set it.
    void SetUp() override {
        engine::Log::SetQuiet(true);
        engine::Log::SetListener([this](bool isError, const std::string& line) {
            (isError ? errors : infos).push_back(line);
        });
    }
    // The fixture is destroyed right after this. The listener goes first, so no later log line can
    // reach its vectors.
    void TearDown() override {
        engine::Log::SetListener(nullptr);
        engine::Log::SetQuiet(false);
    }

    // A failed parse marks the test as failed but does not stop it. The caller then gets an empty
    // node, whose reads give empty values, and no empty optional is dereferenced.
    Json ParseOrFail(const std::string& text) {
        auto parsed = Json::Parse(text, "test.json");
        EXPECT_TRUE(parsed.has_value()) << text;
        return parsed.value_or(Json());
    }

    // Lines pile up over a whole test, so a test that counts errors per case clears this between
    // cases.
    std::vector<std::string> errors;
    std::vector<std::string> infos;
};

// The limits that integer reads clamp to when a number does not fit.
constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();
constexpr std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();

// Compact text with its members in a fixed order. The fractions 0.5 and -210.5 are exact in
// binary, so they survive a trip through float unchanged, and -380 has no decimal point although
// it is rebuilt as a float.
const char* const levelText =
    R"({"scale_ratio":0.5,"picture_size_x":720,"picture_size_y":720,"offset_x":56,"offset_y":75,)"
    R"("groups":[{"group_pos_x":-210.5,"group_pos_y":-380,"hexagons":[{"pos_x":3,"pos_y":4},)"
    R"({"pos_x":4,"pos_y":4}]}]})";

// Rebuilds a level document the way the authoring tool does: floats for the scale and group positions,
// ints for everything else, members in file order.
ordered_json BuildLevel(const Json& level, float scale) {
    ordered_json out;
    out["scale_ratio"] = JsonWriter::Float(scale);
    // The output keeps members in the order they are inserted, so the order of this list is part
    // of the expected text.
    for (const char* key : {"picture_size_x", "picture_size_y", "offset_x", "offset_y"}) {
        out[key] = level.GetInt(key);
    }
    out["groups"] = ordered_json::array();
    for (const Json& group : level.GetArray("groups")) {
        ordered_json groupOut;
        groupOut["group_pos_x"] = JsonWriter::Float(group.GetFloat("group_pos_x"));
        groupOut["group_pos_y"] = JsonWriter::Float(group.GetFloat("group_pos_y"));
        groupOut["hexagons"] = ordered_json::array();
        for (const Json& cell : group.GetArray("hexagons")) {
            // Each inner pair starts with a string, so nlohmann builds an object from the list,
            // such as {"pos_x":3,"pos_y":4}, and not an array of pairs.
            groupOut["hexagons"].push_back({{"pos_x", cell.GetInt("pos_x")}, {"pos_y", cell.GetInt("pos_y")}});
        }
        out["groups"].push_back(groupOut);
    }
    return out;
}

// --- Reading ---------------------------------------------------------------------------------------------

TEST_F(JsonTest, AbsentMembersReadAsEmptyValuesOnAnyKindOfNode) {
    // Members of a non-object node read exactly like missing members of an object.
    const std::vector<Json> nodes = {ParseOrFail(R"({"present":1})"), ParseOrFail("[1,2]"), ParseOrFail("5"),
                                     ParseOrFail(R"("missing")"), ParseOrFail("null"), Json()};
    // The string node holds the very text "missing", so a lookup that confused a string's content
    // with a member name would show up here.
    for (const Json& node : nodes) {
        SCOPED_TRACE(node.Raw().dump());
        EXPECT_FALSE(node.Has("missing"));
        EXPECT_EQ(node.GetFloat("missing"), 0.0f);
        EXPECT_EQ(node.GetDouble("missing"), 0.0);
        EXPECT_EQ(node.GetInt("missing"), 0);
        EXPECT_EQ(node.GetInt64("missing"), 0);
        EXPECT_EQ(node.GetString("missing"), "");
        EXPECT_FALSE(node.GetBool("missing"));
        EXPECT_TRUE(node.GetArray("missing").empty());
        // A missing object reads as an empty object, not as null, so lookups can be chained
        // without a check at each level.
        const Json object = node.GetObject("missing");
        EXPECT_TRUE(object.IsObject());
        EXPECT_TRUE(object.Keys().empty());
        EXPECT_EQ(object.GetInt("anything"), 0);
    }
    // Absence is an ordinary result and must not be logged as an error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(JsonTest, NumbersReadAsIntegersTruncateTowardZeroAndClamp) {
    struct Case {
        const char* value;
        int asInt;
        std::int64_t asInt64;
    };
    // Each width clamps to its own range: 1e10 is too big for int and becomes its maximum, while
    // the 64-bit read keeps 10000000000. Fractions are cut, not rounded or floored, so 3.9 gives 3
    // and -3.9 gives -3.
    const Case cases[] = {
        {"3.9", 3, 3},
        {"-3.9", -3, -3},
        {"0.999", 0, 0},
        {"-0.5", 0, 0},
        {"7", 7, 7},
        {"1e10", intMax, 10000000000},
        {"-1e10", intMin, -10000000000},
        {"2147483648", intMax, 2147483648},
        {"-2147483649", intMin, -2147483649},
        {"1e30", intMax, int64Max},
        {"-1e30", intMin, int64Min},
        {"18446744073709551615", intMax, int64Max},  // only fits an unsigned 64-bit number
        {"-9223372036854775808", intMin, int64Min},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json document = ParseOrFail(std::string(R"({"v":)") + c.value + "}");
        EXPECT_EQ(document.GetInt("v"), c.asInt);
        EXPECT_EQ(document.GetInt64("v"), c.asInt64);
        // Asking for a number as an object gives an empty object, and that reads as 0 whatever the
        // number was.
        EXPECT_EQ(document.GetObject("v").AsInt(), 0);
    }
}

TEST_F(JsonTest, NumbersWrittenAsTextReadAsThoseNumbers) {
    struct Case {
        const char* value;  // the JSON string literal, quotes included
        double asDouble;
        int asInt;
        std::int64_t asInt64;
    };
    // The whole string must be one number. Spaces around it, a single plus sign and an exponent
    // are accepted; trailing letters, hex, a decimal comma, "nan" and "inf" make it 0, with no
    // partial value: "12abc" is 0, not 12. 9007199254740993 is 2^53 + 1, which a double rounds
    // down to an even number, so the 64-bit read must not pass through double.
    const Case cases[] = {
        {R"("12")", 12.0, 12, 12},
        {R"("-0.5")", -0.5, 0, 0},
        {R"(" 7")", 7.0, 7, 7},
        {R"("7 ")", 7.0, 7, 7},
        {R"("+3")", 3.0, 3, 3},
        {R"("3.9")", 3.9, 3, 3},
        {R"("1e3")", 1000.0, 1000, 1000},
        {R"("9007199254740993")", 9007199254740992.0, intMax, 9007199254740993},  // exact past 2^53
        {R"("abc")", 0.0, 0, 0},
        {R"("12abc")", 0.0, 0, 0},
        {R"("")", 0.0, 0, 0},
        {R"("  ")", 0.0, 0, 0},
        {R"("+-1")", 0.0, 0, 0},
        {R"("0x10")", 0.0, 0, 0},
        {R"("nan")", 0.0, 0, 0},
        {R"("inf")", 0.0, 0, 0},
        {R"("1,5")", 0.0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const Json document = ParseOrFail(std::string(R"({"v":)") + c.value + "}");
        EXPECT_EQ(document.GetDouble("v"), c.asDouble);
        // The float is the double narrowed, so both reads follow the same rules for text.
        EXPECT_EQ(document.GetFloat("v"), static_cast<float>(c.asDouble));
        EXPECT_EQ(document.GetInt("v"), c.asInt);
        EXPECT_EQ(document.GetInt64("v"), c.asInt64);
    }
}

TEST_F(JsonTest, MembersOfAnotherKindReadAsEmpty) {
    const Json document =
        ParseOrFail(R"({"obj":{"a":1},"arr":[1,2],"flag":true,"nothing":null,"num":5,"text":"true"})");
    // "num" and "text" are left out because a number and a string convert to each other where they
    // can. These four kinds do not convert to either.
    for (const char* key : {"obj", "arr", "flag", "nothing"}) {
        SCOPED_TRACE(key);
        // `Has` reports presence, not usefulness. It is true even for a null member, and so tells
        // such a member from an absent one when both read as empty.
        EXPECT_TRUE(document.Has(key));
        EXPECT_EQ(document.GetInt(key), 0);
        EXPECT_EQ(document.GetInt64(key), 0);
        EXPECT_EQ(document.GetFloat(key), 0.0f);
        EXPECT_EQ(document.GetString(key), "");
    }
    for (const char* key : {"obj", "flag", "nothing", "num", "text"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(document.GetArray(key).empty());
    }
    for (const char* key : {"arr", "flag", "nothing", "num", "text"}) {
        SCOPED_TRACE(key);
        const Json object = document.GetObject(key);
        EXPECT_TRUE(object.IsObject());
        EXPECT_TRUE(object.Keys().empty());
    }
    // Booleans are strict: neither the number 5 nor the text "true" counts as true.
    EXPECT_TRUE(document.GetBool("flag"));
    EXPECT_FALSE(document.GetBool("num"));
    EXPECT_FALSE(document.GetBool("text"));
    EXPECT_EQ(document.GetObject("obj").GetInt("a"), 1);
}

TEST_F(JsonTest, NumbersReadAsTextGiveTheirDecimalText) {
    // A whole-valued float loses its ".0" and small values take the form 1E-05. The largest
    // unsigned 64-bit number keeps all its digits as text, although an integer read would clamp
    // it.
    const Json document = ParseOrFail(
        R"({"int":5,"negative":-12,"whole":3.0,"half":2.5,"tiny":1e-5,"huge":18446744073709551615})");
    EXPECT_EQ(document.GetString("int"), "5");
    EXPECT_EQ(document.GetString("negative"), "-12");
    EXPECT_EQ(document.GetString("whole"), "3");
    EXPECT_EQ(document.GetString("half"), "2.5");
    EXPECT_EQ(document.GetString("tiny"), "1E-05");
    EXPECT_EQ(document.GetString("huge"), "18446744073709551615");
}

TEST_F(JsonTest, ArrayElementsAndChildNodesOutliveTheirParent) {
    // Declared outside the block so that they are still read after the document they came from is
    // gone.
    std::vector<Json> cells;
    Json first;
    {
        // The parsed document goes out of scope here; its nodes must keep it alive.
        const Json document = ParseOrFail(R"({"cells":[{"x":1},{"x":"2"},{"x":3.5}],"list":[10,"20",30.9]})");
        cells = document.GetArray("cells");
        first = document.GetArray("list").front();
        const Json values = document.Get("list");
        ASSERT_EQ(values.Size(), 3u);
        EXPECT_EQ(values.At(1).AsInt(), 20);
        EXPECT_EQ(values.At(2).AsInt(), 30);
        EXPECT_EQ(values.At(2).AsFloat(), 30.9f);
        EXPECT_EQ(values.At(1).AsString(), "20");
        // An index past the end gives a null node, which in turn reads as 0, so it is not an error
        // to ask.
        EXPECT_TRUE(values.At(3).Raw().is_null());
        EXPECT_EQ(values.At(3).AsInt(), 0);
        EXPECT_EQ(document.At(0).AsInt(), 0);  // not an array
        EXPECT_EQ(document.Size(), 0u);
    }
    // From here on the parsed document is out of scope, and only the nodes taken from it can be
    // keeping the data alive.
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].GetInt("x"), 1);
    EXPECT_EQ(cells[1].GetInt("x"), 2);
    EXPECT_EQ(cells[2].GetInt("x"), 3);
    EXPECT_EQ(cells[2].GetFloat("x"), 3.5f);
    EXPECT_EQ(first.AsInt(), 10);
}

TEST_F(JsonTest, TextThatIsNotJsonGivesNothingAndOneErrorNamingTheSource) {
    // Besides plain non-JSON, these cover near misses that a lenient parser would let through:
    // text after the end, single quotes, a leading zero, a trailing comma and a byte that is not
    // valid UTF-8.
    const char* const badTexts[] = {"", "   ", "not json", R"({"a":1)", R"({"a":1} trailing)", "{'a':1}",
                                    R"({"a":01})", "[1,]", "{\"a\":\"\xff\"}"};
    for (const char* text : badTexts) {
        SCOPED_TRACE(text);
        // Cleared for each text, so the count below is one error per failed parse and not a
        // running total.
        errors.clear();
        EXPECT_FALSE(Json::Parse(text, "levels/bad_level.json").has_value());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("levels/bad_level.json"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("parse error"), std::string::npos) << errors[0];
    }
    errors.clear();
    // Anything that is JSON parses, whatever its top level, and a byte order mark is no reason to fail.
    for (const char* text : {"{}", "[]", "0", "\"text\"", "null", "\xEF\xBB\xBF{\"a\":2}"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(Json::Parse(text, "good.json").has_value());
    }
    // The three bytes of the mark are skipped and the content behind them is read, not merely
    // tolerated.
    EXPECT_EQ(Json::Parse("\xEF\xBB\xBF{\"a\":2}", "bom.json")->GetInt("a"), 2);
    EXPECT_TRUE(errors.empty());
}

// --- Writing ---------------------------------------------------------------------------------------------

TEST_F(JsonTest, LevelTextRoundTripsExactly) {
    const Json level = ParseOrFail(levelText);
    // The whole text is compared, so a changed number format, a moved member or an added space
    // would all fail here.
    EXPECT_EQ(JsonWriter::WriteCompact(BuildLevel(level, level.GetFloat("scale_ratio"))), levelText);

    // 0.7 has no exact float. The nearest one prints as 0.699999988079071 with fifteen digits, and
    // reading that text back gives the same float again.
    const std::string written = JsonWriter::WriteCompact(BuildLevel(level, 0.7f));
    // `rfind` with start position 0 can match only at the beginning, so this checks a prefix.
    EXPECT_EQ(written.rfind(R"({"scale_ratio":0.699999988079071,"picture_size_x":720,)", 0), 0u) << written;
    EXPECT_EQ(ParseOrFail(written).GetFloat("scale_ratio"), 0.7f);
    EXPECT_TRUE(errors.empty());
}

TEST_F(JsonTest, WrittenTextDoesNotDependOnTheGlobalLocale) {
    // A decimal-comma locale is the one that breaks printf-based writers. Which ones are installed varies
    // between machines; when none is, the write still runs under whatever the current locale is.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    bool commaLocale = false;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            // The C locale is already switched at this point. The C++ library may not know the
            // same name and then throws; the test goes on with the C locale alone.
            try {
                std::locale::global(std::locale(name));
            } catch (const std::exception&) {
            }
            commaLocale = true;
            break;
        }
    }
    // Copied while the new locale is active, because the structure behind `localeconv` changes
    // with the locale.
    const std::string decimalPoint = std::localeconv()->decimal_point;
    const Json level = ParseOrFail(levelText);
    // All reading and writing under test happens before the locale is put back. The results are
    // kept and compared afterwards.
    const std::string written = JsonWriter::WriteCompact(BuildLevel(level, level.GetFloat("scale_ratio")));
    const std::string scaled = JsonWriter::WriteCompact(ordered_json{{"s", JsonWriter::Float(0.7f)}});
    const float readBack = ParseOrFail(R"({"v":"-0.5"})").GetFloat("v");
    // Setting the C++ global locale to classic also resets the C locale to "C", so the saved C
    // locale has to be restored after it, not before. Both come before the checks, so the checks
    // run under the old locale.
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, previous.c_str());

    if (commaLocale) {
        EXPECT_EQ(decimalPoint, ",");  // otherwise this test would not be testing anything extra
    }
    EXPECT_EQ(written, levelText);
    EXPECT_EQ(scaled, R"({"s":0.699999988079071})");
    EXPECT_EQ(readBack, -0.5f);
}

TEST_F(JsonTest, FloatsAreWrittenWithFifteenSignificantDigits) {
    struct Case {
        double value;
        const char* text;
    };
    // 0.7f and 0.7 differ because the float is widened to double first and its error shows within
    // fifteen digits. 123456789012345 has exactly fifteen digits and stays plain, while 1e15 needs
    // sixteen and turns to exponent form. At the small end 0.0001 stays plain and 1e-5 does not.
    // Exponents have a capital E, a sign and at least two digits, and negative zero loses its
    // sign.
    const Case cases[] = {
        {0.7f, "0.699999988079071"},
        {0.1f, "0.100000001490116"},
        {0.5f, "0.5"},
        {-210.5f, "-210.5"},
        {-380.0f, "-380"},
        {100.0f, "100"},
        {0.7, "0.7"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {1e-5, "1E-05"},
        {-2.5e-7, "-2.5E-07"},
        {0.0001, "0.0001"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.0, "0"},
        {-0.0, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JsonWriter::FormatDouble(c.value), c.text);
        // The same number must come out alike from the formatter on its own and from inside a
        // document.
        EXPECT_EQ(JsonWriter::WriteCompact(ordered_json::array({c.value})), std::string("[") + c.text + "]");
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(JsonTest, NonFiniteNumbersAreWrittenAsZeroWithOneError) {
    const ordered_json document = {{"a", std::nan("")},
                                   {"b", std::numeric_limits<double>::infinity()},
                                   {"c", -std::numeric_limits<float>::infinity()},
                                   {"d", 1.5}};
    EXPECT_EQ(JsonWriter::WriteCompact(document), R"({"a":0,"b":0,"c":0,"d":1.5})");
    // Three values are replaced, but the whole write reports them in a single error, which names
    // the count.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find('3'), std::string::npos) << errors[0];
}

TEST_F(JsonTest, OtherValuesAreWrittenAsStandardCompactJson) {
    // The integers reach both ends of the signed 64-bit range and the top of the unsigned one, so
    // none of them may be written by way of double, which cannot hold them exactly.
    const ordered_json document = {
        {"ints", {0, -7, int64Min, int64Max, std::numeric_limits<std::uint64_t>::max()}},
        {"flags", {true, false, nullptr}},
        {"escapes", "quote\" backslash\\ newline\n tab\t cr\r bell\x07 del\x7f"},
        {"utf8", "Grüße, 日本, 🧩"},
        {"empty", {{"object", ordered_json::object()}, {"array", ordered_json::array()}}},
    };
    const std::string written = JsonWriter::WriteCompact(document);
    EXPECT_EQ(written,
              R"({"ints":[0,-7,-9223372036854775808,9223372036854775807,18446744073709551615],)"
              R"("flags":[true,false,null],)"
              R"("escapes":"quote\" backslash\\ newline\n tab\t cr\r bell\u0007 del)"
              "\x7f"
              R"(",)"
              R"("utf8":"Grüße, 日本, 🧩",)"
              R"("empty":{"object":{},"array":[]}})");
    // Whatever the writer produces, the reader gives the same values back.
    EXPECT_EQ(ParseOrFail(written).Raw(), document);
    EXPECT_TRUE(errors.empty());
}

TEST_F(JsonTest, MalformedUtf8IsReplacedSoTheFileStaysReadable) {
    // A stray continuation byte, a truncated sequence at the end, an encoded surrogate, an overlong slash.
    const ordered_json document = {{"name", "a\x80z \xE6\x97 \xED\xA0\x80 \xC0\xAF end\xF0\x9F"}};
    const std::string written = JsonWriter::WriteCompact(document);
    // Several sequences in the string are malformed, yet the write gives one error, not one for
    // each.
    ASSERT_EQ(errors.size(), 1u);
    // The parser refuses invalid UTF-8, so being able to read the text back shows that no bad byte
    // was left in it.
    const Json readBack = ParseOrFail(written);
    // The stray byte becomes the replacement character U+FFFD, which takes three bytes in UTF-8.
    // With the letters on either side that makes the five bytes compared.
    EXPECT_EQ(readBack.GetString("name").substr(0, 5), "a\xEF\xBF\xBDz");
    EXPECT_NE(readBack.GetString("name").find(" end"), std::string::npos);
}

TEST_F(JsonTest, MemberOrderIsKeptThroughReadingAndWriting) {
    ordered_json built;
    // The names are deliberately not alphabetical: the default nlohmann object sorts its members,
    // and that would give "alpha" first.
    built["zeta"] = 1;
    built["alpha"] = 2;
    built["mid"] = ordered_json{{"z", 1}, {"a", 2}};
    EXPECT_EQ(JsonWriter::WriteCompact(built), R"({"zeta":1,"alpha":2,"mid":{"z":1,"a":2}})");

    const char* const text = R"({"offset_y":1,"offset_x":2,"b":{"y":3,"x":4},"a":[]})";
    const Json document = ParseOrFail(text);
    EXPECT_EQ(document.Keys(), (std::vector<std::string>{"offset_y", "offset_x", "b", "a"}));
    EXPECT_EQ(document.GetObject("b").Keys(), (std::vector<std::string>{"y", "x"}));
    // Writing the parsed document straight back must give the input text, so order survives both
    // directions, including inside nested objects.
    EXPECT_EQ(JsonWriter::WriteCompact(document.Raw()), text);
}

}  // namespace
