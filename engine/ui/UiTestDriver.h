#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/math/Vector2.h"

namespace engine {

class Dropdown;
class EventSystem;

// The outcome of a simulated press: ok, or what went wrong, named for a test's failure message.
struct UiPressResult {
    bool ok = false;
    std::string problem;
    explicit operator bool() const { return ok; }
};

// Works the UI the way a player does, for tests: the pointer goes down and up at the centre of
// a widget through the current EventSystem, and is routed at once. Paths start with the name
// of a root object of a loaded scene: "Canvas/InGame/PauseButton"; hidden objects are found too.
class UiTestDriver {
public:
    // A pointer id of its own, apart from the mouse and the touches.
    static constexpr int32_t POINTER_ID = 9001;

    static GameObject* Find(std::string_view path);
    template <typename T>
    static T* Find(std::string_view path) {
        GameObject* go = Find(path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    // Shown: the object exists and is active in the hierarchy.
    static bool IsShown(std::string_view path);
    // The text of the Text at the path; none when there is no such text.
    static std::optional<std::string> ReadText(std::string_view path);
    // Centre of the object's rect on screen.
    static std::optional<Vector2> ScreenCenter(std::string_view path);

    // Down and up at the centre. Fails when the object is missing, hidden, covered by another
    // target or by an open drop-down list, not interactable, or when nothing took the click.
    static UiPressResult Press(std::string_view path);
    // Down only (a held touch control) and the matching release.
    static UiPressResult PressDown(std::string_view path);
    static UiPressResult Release(std::string_view path);
    // Down at the centre, `steps` moves adding up to `screenDelta` pixels, then up.
    static UiPressResult Drag(std::string_view path, Vector2 screenDelta, int steps = 4);
    // Opens the drop-down and presses the row of the option.
    static UiPressResult ChooseOption(std::string_view path, int32_t index);

private:
    static UiPressResult Prepare(std::string_view path, GameObject*& go, Vector2& center, EventSystem*& es);
    static UiPressResult CheckTarget(EventSystem* es, GameObject* go, std::string_view path, Dropdown* open);
};

}  // namespace engine
