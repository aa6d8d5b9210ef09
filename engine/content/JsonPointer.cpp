/*
 * Escapes tokens in a single pass, so an added "~" is not escaped again, and joins them into a
 * pointer.
 */
#include "engine/content/JsonPointer.h"

namespace engine {

std::string JsonPointer::Escape(std::string_view token) {
    std::string out;
    out.reserve(token.size());
    for (char c : token) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// {"a/b", "0"} gives "/a~1b/0"; no tokens give "", the whole document.
std::string JsonPointer::Join(const std::vector<std::string>& tokens) {
    std::string out;
    for (const std::string& t : tokens) {
        out += '/';
        out += Escape(t);
    }
    return out;
}

}  // namespace engine
