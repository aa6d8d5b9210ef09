/*
 * Gives equal message names the same small integer and turns that integer back into its text,
 * through one shared table that only grows.
 */
#include "engine/core/Message.h"

#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

struct InternTable {
    std::vector<std::unique_ptr<std::string>> names{};
    std::unordered_map<std::string_view, uint32_t> ids;
    // Entry 0 is taken here, so interned names get ids from 1 upwards.
    InternTable() { names.push_back(std::make_unique<std::string>()); }
};

InternTable& Interned() {
    static InternTable table;
    return table;
}

}  // namespace

MessageId::MessageId(std::string_view name) {
    InternTable& t = Interned();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) {
        _id = it->second;
        return;
    }
    _id = static_cast<uint32_t>(t.names.size());
    t.names.push_back(std::make_unique<std::string>(name));
    // The key is a view into the heap-held string, which stays put when the names vector
    // reallocates.
    t.ids.emplace(*t.names.back(), _id);
}

// An id beyond the table reads entry 0.
const std::string& MessageId::Name() const { return *Interned().names[_id < Interned().names.size() ? _id : 0]; }

uint32_t MessageId::Count() { return static_cast<uint32_t>(Interned().names.size()); }

}  // namespace engine
