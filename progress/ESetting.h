// The three player settings a settings switch can stand for; the value is chosen on the switch's
// scene object.
#pragma once

enum class ESetting { music = 0, sfx = 1, vibration = 2 };
