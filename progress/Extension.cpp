#include "progress/Extension.h"

#include <cstdint>

std::string Extension::ConvertToStt(int number, int stringlength) {
    // Through 64 bits so that the smallest int has an absolute value too.
    int64_t value = number;
    std::string sign = value < 0 ? "-" : "";
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (static_cast<int>(digits.size()) < stringlength)
        digits.insert(0, static_cast<size_t>(stringlength) - digits.size(), '0');
    return sign + digits;
}
