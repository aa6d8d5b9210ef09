/*
 * Renders collected content errors as text for listing, matching and logging.
 */
#include "engine/content/LoadResult.h"

#include "engine/core/Log.h"

namespace engine {

std::vector<std::string> LoadResult::Lines() const {
    std::vector<std::string> out;
    out.reserve(errors.size());
    for (const ContentError& e : errors) out.push_back(e.Text());
    return out;
}

// The whole line must match, file and pointer included.
bool LoadResult::Contains(std::string_view line) const {
    for (const ContentError& e : errors)
        if (e.Text() == line) return true;
    return false;
}

// Passing an earlier error count as `from` logs only errors added since; a value past the end logs
// nothing.
void LoadResult::LogErrors(size_t from) const {
    for (size_t i = from; i < errors.size(); ++i) Log::Error(errors[i].Text());
}

}  // namespace engine
