#pragma once

#include <string>

namespace engine {
class GameObject;
}

// The shipped road of one world, streamed as in a race, with the player's camera flying along it.
struct RoadView {
    engine::GameObject* player = nullptr;
    // What went wrong, one line per problem; empty when the road is up.
    std::string problems;

    // Loads the road scene from the assets folder, builds world `world` and starts streaming it;
    // the player object then moves along +z at `speed` m/s.
    static RoadView Open(const std::string& assets, int world, float speed);
    float Distance() const;
    // The ambient the streamer is placing now, by name.
    std::string AmbientName() const;
};
