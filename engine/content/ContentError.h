#pragma once

#include <string>

namespace engine {

// One problem found in content: where it is and what is wrong.
struct ContentError {
    std::string file;     // relative to the assets folder
    std::string pointer;  // JSON pointer of the offending value; "" for the whole file
    std::string problem;

    // "<file>: <pointer>: <problem>", the form every content error is shown and logged in; an
    // error of the whole file reads "<file>: <problem>".
    std::string Text() const { return pointer.empty() ? file + ": " + problem : file + ": " + pointer + ": " + problem; }
};

}  // namespace engine
