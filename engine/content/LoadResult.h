#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/content/ContentError.h"

namespace engine {

// The outcome of a content load: success means no errors. Loads collect every error they find
// rather than stopping at the first one.
class LoadResult {
public:
    bool ok() const { return errors.empty(); }
    explicit operator bool() const { return ok(); }

    void Add(std::string file, std::string pointer, std::string problem) {
        errors.push_back({std::move(file), std::move(pointer), std::move(problem)});
    }
    void Append(const LoadResult& other) { errors.insert(errors.end(), other.errors.begin(), other.errors.end()); }
    // Each error as "<file>: <pointer>: <problem>".
    std::vector<std::string> Lines() const;
    bool Contains(std::string_view line) const;
    // Writes every error to the engine log, from the index given on.
    void LogErrors(size_t from = 0) const;

    std::vector<ContentError> errors;
};

}  // namespace engine
