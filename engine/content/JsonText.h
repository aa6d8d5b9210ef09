#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Parses JSON text into a document without letting any of the reader's exceptions out: a syntax
// error, a number no double can hold (1e400), a nesting too deep. On failure `pointer` names the
// value where the reader stopped when that is known ("" otherwise) and `problem` says what is wrong.
class JsonText {
public:
    static bool Parse(std::string_view text, nlohmann::json& out, std::string& pointer, std::string& problem);
};

}  // namespace engine
