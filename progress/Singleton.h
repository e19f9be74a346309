// The single-instance lookup through which managers and screens find each other. instance() keeps
// the object it found; when that object is gone (a scene change) or none was found yet, it looks
// again for the first active object of the class in the loaded scenes (after a miss, only once
// something new may have appeared).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Component.h"

// `Base` lets two single-instance components share behaviour (a component class between them and
// engine::Component).
template <class T, class Base = engine::Component>
class Singleton : public Base {
public:
    static T* instance() { return cached_.Get(); }

private:
    static inline engine::CachedLookup<T> cached_;
};

// The display name a scene builder gives the node of a single-instance component, so that it is
// easy to spot in a dump of the scene: the class name, 24 spaces and "\o/".
inline std::string SingletonDisplayName(std::string_view className) {
    return std::string(className) + std::string(24, ' ') + "\\o/";
}
