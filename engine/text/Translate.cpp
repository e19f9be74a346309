/*
 * Turns the game's English texts into the chosen language, fills numbered placeholders and groups
 * the digits of numbers. The English text itself is the lookup key, so a text with no translation
 * comes out in English. The functions share one State guarded by a mutex that is not recursive:
 * helpers ending in "Locked" expect the caller to hold it, while the public functions take it
 * themselves. Loading catalogues or choosing a language swaps the current catalogue and raises the
 * generation under the lock, then runs the listeners once the lock is released.
 */
#include "engine/text/Translate.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"
#include "engine/text/TranslationCatalogue.h"

namespace engine::i18n {
namespace {

// The languages the game ships, in the order the language list shows them, with their own names
// and the way each writes a thousands separator. French, Polish, Russian and Ukrainian group with a
// space: the no-break space, as the game's font has no narrow one. Spanish and Polish leave a
// four-digit number whole ("1000", "10 000"). English keeps its numbers as the game always wrote them.
struct KnownLanguage {
    const char* code;
    const char* name;
    const char* separator;
    int minimumGroupDigits;  // the digits a number needs beyond three before it is grouped
};
constexpr KnownLanguage kKnown[] = {
    {"en", "English", "", 1},
    {"es", "Español", ".", 2},
    {"pt-BR", "Português (Brasil)", ".", 1},
    {"fr", "Français", "\xC2\xA0", 1},
    {"de", "Deutsch", ".", 1},
    {"it", "Italiano", ".", 1},
    {"nl", "Nederlands", ".", 1},
    {"pl", "Polski", "\xC2\xA0", 2},
    {"tr", "Türkçe", ".", 1},
    {"ru", "Русский", "\xC2\xA0", 1},
    {"uk", "Українська", "\xC2\xA0", 1},
    {"id", "Bahasa Indonesia", ".", 1},
    {"vi", "Tiếng Việt", ".", 1},
};

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// UTF-8 bytes can be where char is signed.
std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
// "pt-BR" gives "pt"; without a hyphen find returns npos and the whole code is kept.
std::string baseOf(std::string_view code) { return lower(code.substr(0, code.find('-'))); }

// Two passes, so an exact code wins over an earlier row that only shares the base. "pt-PT" has no
// row of its own and gets the one for "pt-BR". Gives nullptr when neither pass matches.
const KnownLanguage* known(std::string_view code) {
    for (const KnownLanguage& k : kKnown)
        if (lower(k.code) == lower(code)) return &k;
    const std::string base = baseOf(code);
    for (const KnownLanguage& k : kKnown)
        if (baseOf(k.code) == base) return &k;
    return nullptr;
}

struct State {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<const TranslationCatalogue>> catalogues;  // not "en"
    std::string language = "en";
    // Null while no catalogue is in use, and T then returns its key. Change it together with
    // `language`, under the mutex.
    std::shared_ptr<const TranslationCatalogue> current;
    // Atomic because Generation() reads it without taking the mutex.
    std::atomic<uint64_t> generation{0};
    std::vector<std::pair<uint64_t, std::function<void()>>> listeners;
    uint64_t nextListener = 1;
};
State& state() {
    static State* s = new State();  // lives for the program: texts may be written during shutdown
    return *s;
}

// Replaces "{0}", "{1}" and so on with the argument of that index: "{1} of {0}" with "a" and "b"
// gives "b of a". The pattern is walked once and inserted text is not scanned again, so an
// argument that contains "{0}" stays as it is. A placeholder with no matching argument is copied
// literally.
std::string fill(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            const std::size_t close = pattern.find('}', i);
            // Allows one or two digits: in "{12}" close - i is 3, while "{}" fails the second
            // test. The limit also keeps `index` from overflowing.
            if (close != std::string::npos && close > i + 1 && close - i <= 3) {
                bool digits = true;
                std::size_t index = 0;
                for (std::size_t k = i + 1; k < close; ++k) {
                    if (pattern[k] < '0' || pattern[k] > '9') digits = false;
                    else index = index * 10 + static_cast<std::size_t>(pattern[k] - '0');
                }
                if (digits && index < args.size()) {
                    out += args[index];
                    // The loop's ++i then steps past the closing brace.
                    i = close;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}

// English first, then loaded languages in the order of kKnown, then loaded codes the table lacks,
// in the map's byte order.
std::vector<std::string> availableLocked(const State& s) {
    std::vector<std::string> out{"en"};
    for (const KnownLanguage& k : kKnown)
        if (s.catalogues.count(k.code)) out.emplace_back(k.code);
    for (const auto& [code, catalogue] : s.catalogues)
        if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    return out;
}

// Gives the offered code that fits best, or "" when none does. An exact match ignoring case comes
// first, then the first offered code with the same base: "ru-RU" finds "ru", and "en-GB" finds
// "en".
std::string nearestLocked(const State& s, std::string_view asked) {
    // "ru_RU.UTF-8@euro" → "ru-RU"
    std::string code(asked.substr(0, asked.find_first_of(".@")));
    std::replace(code.begin(), code.end(), '_', '-');
    // "C" and "POSIX" are locale names that say nothing about a language.
    if (code.empty() || lower(code) == "c" || lower(code) == "posix") return "";
    const std::vector<std::string> offered = availableLocked(s);
    for (const std::string& o : offered)
        if (lower(o) == lower(code)) return o;
    const std::string base = baseOf(code);
    for (const std::string& o : offered)
        if (baseOf(o) == base) return o;
    return "";
}

// Call it without holding the mutex. The listeners are copied under the lock and run after it,
// because a listener that calls T or RemoveListener locks the same mutex and would otherwise
// deadlock.
void notify() {
    std::vector<std::function<void()>> calls;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        for (auto& [id, f] : s.listeners) calls.push_back(f);
    }
    for (auto& f : calls) f();
}

}  // namespace

// Returns a copy, since the catalogue that holds the text may be replaced as soon as the lock is
// released.
std::string T(std::string_view english) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    if (s.current)
        if (const std::string* text = s.current->Find(english)) return *text;
    return std::string(english);
}

// The pattern is translated before it is filled, so a translation may put the placeholders in
// another order. The arguments go in as given, untranslated.
std::string Format(std::string_view englishPattern, std::initializer_list<std::string_view> args) {
    std::vector<std::string> values;
    values.reserve(args.size());
    for (std::string_view a : args) values.emplace_back(a);
    return fill(T(englishPattern), values);
}

std::string Format(std::string_view englishPattern, const std::vector<Arg>& args) {
    std::vector<std::string> values;
    values.reserve(args.size());
    for (const Arg& a : args) values.push_back(a.Text());
    return fill(T(englishPattern), values);
}

std::string Number(int64_t value) {
    const KnownLanguage* k = known(Language());
    // The digits of the magnitude, written out without overflow for the smallest value.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = std::to_string(magnitude);
    std::string out = value < 0 ? "-" : "";
    const char* separator = k ? k->separator : "";
    const int minimum = k ? k->minimumGroupDigits : 1;
    // With a minimum of 2, "1000" has 4 digits, fewer than 5, and stays whole, while "10000" is
    // grouped.
    if (*separator == '\0' || static_cast<int>(digits.size()) < 3 + minimum) return out + digits;
    // The first group takes what is left over from threes: "1234567" has 7 digits, so lead is 1
    // and the result with "." is "1.234.567". For "123456" the remainder is 0 and lead must be 3,
    // or the number would start with a separator.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out += digits.substr(0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) out += separator + digits.substr(i, 3);
    return out;
}

Arg Arg::Num(int64_t value) {
    Arg a;
    a.kind_ = Kind::number;
    a.number_ = value;
    return a;
}
Arg Arg::Key(std::string english) {
    Arg a;
    a.kind_ = Kind::key;
    a.text_ = std::move(english);
    return a;
}
// Leaves kind_ alone, so it relies on that member starting out as Kind::verbatim.
Arg Arg::Verbatim(std::string text) {
    Arg a;
    a.text_ = std::move(text);
    return a;
}
// Numbers and keys are resolved at each call, so an Arg kept across a language change gives its
// text in the new language.
std::string Arg::Text() const {
    switch (kind_) {
        case Kind::number: return Number(number_);
        case Kind::key: return T(text_);
        case Kind::verbatim: break;
    }
    return text_;
}

// Replaces the whole set of catalogues, including those given to AddCatalogue, and returns how
// many are now held, English not counted. Files are read into a local map before the lock is
// taken, so other threads can go on translating meanwhile. An empty `drawable` skips the font
// check.
int LoadCatalogues(const std::filesystem::path& folder, const std::function<bool(std::string_view)>& drawable) {
    std::map<std::string, std::shared_ptr<const TranslationCatalogue>> read;
    std::error_code ec;
    // The error_code forms do not throw; a missing folder sets ec and the loop body never runs.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        if (file.extension() != ".json") continue;
        const std::string code = file.stem().string();
        if (code == "en") continue;  // English is the keys themselves
        auto catalogue = TranslationCatalogue::Load(file);
        if (!catalogue) continue;
        if (drawable)
            if (const std::string* text = catalogue->FirstNotDrawable(drawable)) {
                Log::Error("Language catalogue " + file.string() + " has letters the game's fonts cannot draw (\"" +
                           Log::Printable(*text) + "\"); its language is not offered");
                continue;
            }
        read[code] = std::make_shared<const TranslationCatalogue>(std::move(*catalogue));
    }
    if (ec) Log::Error("Language catalogues in " + folder.string() + " cannot be listed (" + ec.message() + "); the game speaks English");
    int count = 0;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.catalogues = std::move(read);
        count = static_cast<int>(s.catalogues.size());
        // The language in use may have no catalogue in the new set; it then falls back to English
        // with no current catalogue.
        auto it = s.catalogues.find(s.language);
        if (it == s.catalogues.end()) s.language = "en";
        s.current = it == s.catalogues.end() ? nullptr : it->second;
        s.generation.fetch_add(1);  // the texts may differ even in the same language
    }
    notify();
    return count;
}

// Adds or replaces one catalogue without switching to it. Listeners run only if it belongs to the
// language in use.
void AddCatalogue(const std::string& code, TranslationCatalogue catalogue) {
    bool current = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        auto shared = std::make_shared<const TranslationCatalogue>(std::move(catalogue));
        s.catalogues[code] = shared;
        if (s.language == code) {
            s.current = shared;
            s.generation.fetch_add(1);
            current = true;
        }
    }
    if (current) notify();
}

void ClearCatalogues() {
    bool changed = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        s.catalogues.clear();
        s.current.reset();
        changed = s.language != "en";
        s.language = "en";
        if (changed) s.generation.fetch_add(1);
    }
    if (changed) notify();
}

std::vector<std::string> Available() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return availableLocked(s);
}

// Matches the full code only, unlike known(), so "pt-PT" is not given the Brazilian name; a code
// without a row is returned unchanged.
std::string NativeName(std::string_view code) {
    for (const KnownLanguage& k : kKnown)
        if (lower(k.code) == lower(code)) return k.name;
    return std::string(code);
}

std::string Nearest(std::string_view code) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return nearestLocked(s, code);
}

// The first entry with an offered match wins: "sv", "fr-CA", "de" gives "fr" when only French and
// German are loaded.
std::string FromPreferred(const std::vector<std::string>& preferred) {
    for (const std::string& p : preferred)
        if (std::string near = Nearest(p); !near.empty()) return near;
    return "en";
}

// Returns the language really in use afterwards, which may differ from `code`: one with no match
// selects English. Choosing the current language again changes nothing and calls no listener.
std::string SetLanguage(std::string_view code) {
    std::string now;
    bool changed = false;
    {
        State& s = state();
        std::lock_guard lock(s.mutex);
        now = nearestLocked(s, code);
        if (now.empty()) now = "en";
        if (now != s.language) {
            s.language = now;
            auto it = s.catalogues.find(now);
            s.current = it == s.catalogues.end() ? nullptr : it->second;
            s.generation.fetch_add(1);
            changed = true;
        }
    }
    if (changed) notify();
    return now;
}

std::string Language() {
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.language;
}

// A caller can keep this number and rebuild its texts when it differs.
uint64_t Generation() { return state().generation.load(); }

uint64_t AddListener(std::function<void()> listener) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    const uint64_t id = s.nextListener++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

// An unknown id is ignored. A notify() already under way on another thread has its own copies, so
// the listener may still run after this returns.
void RemoveListener(uint64_t id) {
    State& s = state();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& l) { return l.first == id; });
}

}  // namespace engine::i18n
