/*
 * Reads message names from JSON strings and hashes them by text, not by interned id.
 */
#include "engine/ui/MessageName.h"

#include "engine/core/StateHasher.h"

#include <nlohmann/json.hpp>

namespace engine {

bool FieldTraits<MessageName>::Read(MessageName& v, const nlohmann::json& j, FieldReadContext& ctx) {
    // Any other JSON type leaves v unchanged and reports the error through ctx.
    if (!j.is_string()) {
        ctx.Error("expected a message name");
        return false;
    }
    v = MessageName(j.get<std::string>());
    return true;
}

}  // namespace engine

namespace engine {
void FieldTraits<MessageName>::Hash(const MessageName& v, StateHasher& h) { h.Text(v.name()); }
}  // namespace engine
