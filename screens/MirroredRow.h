// The left-handed play row: the buttons of a row (its node's children) swap sides about the row's
// centre while the left-handed comfort setting is on, so the thumb of either hand finds restart,
// the eye and the hint where it expects them. A change of the setting moves them at once.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class MirroredRow : public engine::Component {
public:
    // Reads the children's right-handed places (as the scene built them) and lays them out for the
    // setting as it is now.
    void Awake() override;
    void OnDestroy() override;

    // Lays the children out for the setting as it is now: right-handed places, or their mirror image.
    void Apply();
    bool Mirrored() const { return mirrored_; }

private:
    struct Place {
        engine::Ref<engine::Node> node;
        float x;  // the right-handed local x
    };
    std::vector<Place> places_;
    bool mirrored_ = false;
    uint64_t listener_ = 0;
};
