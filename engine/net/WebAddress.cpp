#include "engine/net/WebAddress.h"

#include <cctype>

namespace engine {

bool IsWebAddress(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://"}) {
        if (address.size() <= scheme.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < scheme.size() && same; ++i)
            same = std::tolower(static_cast<unsigned char>(address[i])) == scheme[i];
        if (!same) continue;
        const unsigned char host = static_cast<unsigned char>(address[scheme.size()]);
        if (host == '/' || host == '\\') return false;
        // A space or a control byte is never part of an address (and could end one early).
        for (char c : address) {
            const auto byte = static_cast<unsigned char>(c);
            if (std::isspace(byte) || std::iscntrl(byte)) return false;
        }
        return true;
    }
    return false;
}

}  // namespace engine
