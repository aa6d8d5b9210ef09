// "x,y,z" text from a profile or content: any text parses to some vector, without a fault.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "game/foundation/Vector3G.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const game::Vector3G v = game::Vector3G::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    volatile float sink = v.x + v.y + v.z;
    (void)sink;
    return 0;
}
