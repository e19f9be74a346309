/*
 * Keeps a two-way binding in the store, id to number and number to id, and accepts a bound number
 * only while both entries agree; progress keys are built from that number.
 */
#include "progress/CollectionKeys.h"

#include <algorithm>

#include "engine/storage/Prefs.h"

using engine::Prefs;

namespace {

std::string idKey(const std::string& id) { return "CollectionNumber." + id; }
std::string ownerKey(int number) { return "CollectionOfNumber" + std::to_string(number); }
constexpr const char* kNextKey = "CollectionNumberNext";

bool unclaimed(int number) { return !Prefs::HasKey(ownerKey(number)); }

}  // namespace

int CollectionKeys::NumberFor(const std::string& id, int place, int floor) {
    if (Prefs::HasKey(idKey(id))) {
        const int bound = Prefs::GetInt(idKey(id), -1);
        // A number that another id claims as well can only come from a damaged store: bound afresh.
        if (bound >= 0 && Prefs::GetString(ownerKey(bound)) == id) return bound;
    }
    int number = place;
    if (number < 0 || !unclaimed(number)) {
        // The search starts at the higher of the stored next number and floor: with 12 stored and
        // floor 10 it tries 12, then 13 if 12 has an owner.
        number = std::max({Prefs::GetInt(kNextKey, 0), floor, 0});
        while (!unclaimed(number)) ++number;
    }
    Prefs::SetInt(idKey(id), number);
    Prefs::SetString(ownerKey(number), id);
    // The mark is not lowered: taking place 3 while it stands at 12 leaves 12.
    Prefs::SetInt(kNextKey, std::max(Prefs::GetInt(kNextKey, 0), number + 1));
    return number;
}

bool CollectionKeys::Started(const std::string& id) {
    if (!Prefs::HasKey(idKey(id))) return false;
    const std::string map = "Map" + std::to_string(Prefs::GetInt(idKey(id), -1));
    return Prefs::GetInt(map + "CurrentLevel", 0) > 0 || Prefs::HasKey(map + "Opened");
}
