// Small helpers shared by the whole game: zero-padded numbers for folder names and countdowns, and
// the nearest component of a class among a node and its ancestors.
#pragma once

#include <string>

#include "engine/core/Node.h"

class Extension {
public:
    // Decimal text of `number`, zeros inserted after the sign up to `stringlength` digits; never cut.
    static std::string ConvertToStt(int number, int stringlength);

    template <class T>
    static T* GetTInParent(const engine::Node* node) {
        for (; node; node = node->Parent())
            if (auto* t = node->GetComponent<T>()) return t;
        return nullptr;
    }
};
