#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

// JSON pointers (RFC 6901) built token by token while content is read.
class JsonPointer {
public:
    // "~" becomes "~0" and "/" becomes "~1".
    static std::string Escape(std::string_view token);
    static std::string Join(const std::vector<std::string>& tokens);
};

}  // namespace engine
