#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/core/Routine.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// One row of the results: a count with its unit and the coins it earns, which count up.
// The row's place among its siblings says what it counts.
class GameOverItem : public engine::MonoBehaviour {
public:
    static constexpr int32_t ROW_COUNT = 5;
    static constexpr float COUNT_UP_TIME = 1.2f;  // s of scaled time
    static constexpr std::array<std::string_view, ROW_COUNT> titles = {
        "Distance", "Overtakes", "High Speed", "Coins Collected", "Wrong Lane"};
    static constexpr std::array<float, ROW_COUNT> reward = {0.25f, 1.0f, 0.25f, 1.0f, 0.1f};  // coins per unit
    static constexpr std::array<std::string_view, ROW_COUNT> postFix = {"(Meter)", "", "(Sec)", "", "(Sec)"};

    // Titles the row.
    void Awake() override;

    // Position among the siblings, 0-based.
    int32_t id() const;
    void SetValue(int32_t count);
    void SetValue(bool active, int32_t count);
    // Counts `text` up from startingValue to targetValue over COUNT_UP_TIME.
    engine::Routine IncrementCoroutine(engine::Handle<engine::Text> text, int32_t targetValue, int32_t startingValue);

    engine::Handle<engine::Text> titleItem;
    engine::Handle<engine::Text> ItemCountText;
    engine::Handle<engine::Text> currencyCountText;
    int32_t score = 0;  // not used
    int32_t currency = 0;  // the row's reward in coins
};

}  // namespace game
