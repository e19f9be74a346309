// Keeps one object alive across scene loads: the first one wins, later copies remove themselves.
#pragma once

#include "engine/core/Application.h"
#include "engine/core/Component.h"

class DontDestroyOnLoadRate : public engine::Component {
public:
    static inline engine::Ref<DontDestroyOnLoadRate> instance;

    void Awake() override {
        if (instance) {
            engine::Application::Destroy(GetNode());
            return;
        }
        instance = this;
        engine::Application::Current()->DontDestroyOnLoad(GetNode());
    }
};
