/*
 * Reads a message name from JSON; a value that isn't a string reports an error and leaves the
 * target unchanged.
 */
#include "engine/ui/MessageName.h"

#include <nlohmann/json.hpp>

namespace engine {

bool FieldTraits<MessageName>::Read(MessageName& v, const nlohmann::json& j, FieldReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Error("expected a message name");
        return false;
    }
    v = MessageName(j.get<std::string>());
    return true;
}

}  // namespace engine
