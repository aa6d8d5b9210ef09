#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

class GameObject;
class Selectable;

enum class MoveDirection : int32_t { Left = 0, Up = 1, Right = 2, Down = 3 };

// Keyboard and pad focus over the UI. The candidates are the shown, interactable selectables
// (buttons, toggles, drop-downs, sliders) that the pointer could reach at their centre, so a
// pop-up that covers a screen takes the focus to itself. A move goes to the nearest candidate
// in that direction; a submit clicks the focused widget through the current EventSystem, the
// same path the mouse takes. While a drop-down list is open, up and down walk its rows and a
// submit chooses the row.
//
// The first move or submit with nothing focused (or with the focus no longer reachable) only
// shows the focus, on the candidate highest on screen (leftmost among equals).
class UiNavigator final : public MonoBehaviour {
public:
    // A pointer id of its own, apart from the mouse, the touches and the test driver.
    static constexpr int32_t POINTER_ID = 9100;

    ~UiNavigator() override;
    // The one enabled last that is still enabled.
    static UiNavigator* current();

    void Move(MoveDirection direction);
    // Clicks the focused widget or chooses the open list's focused row. False when nothing was
    // focused (the focus is shown instead).
    bool Submit();
    // Closes an open drop-down list; false when none was open.
    bool CloseList();
    // Hides the focus (the mouse was used, or the screen has no keyboard use now).
    void ClearFocus();
    // When the focused widget was hidden or covered (its screen changed, a pop-up opened), the
    // focus goes on to the new screen's first candidate; none left hides it.
    void KeepFocusReachable();
    // Clicks a widget at its centre, as a submit on it would.
    void Press(const Selectable* target);

    GameObject* focused() const { return _focused.Get(); }
    void SetFocus(GameObject* go);
    // The focused row of the open list, or -1.
    int32_t focusedRow() const { return _row; }
    // Where the focus frame is drawn, in screen pixels; false when nothing is focused or it is
    // no longer shown.
    bool FocusRect(Rect& out) const;

    // The candidates of the current UI, in drawing order.
    void Reachable(std::vector<Selectable*>& out);
    // The nearest of `candidates` from a screen rect in a direction: the centre must lie ahead
    // of the rect's centre, and a sideways step counts twice as much as a step ahead. None when
    // nothing lies that way.
    static Selectable* FindNext(const Rect& from, MoveDirection direction, const std::vector<Selectable*>& candidates);
    static Selectable* First(const std::vector<Selectable*>& candidates);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool FocusIsReachable(const std::vector<Selectable*>& candidates) const;
    void Click(Vector2 screen);

    Handle<GameObject> _focused;
    int32_t _row = -1;
    UiDrawList _list;
    std::vector<Selectable*> _candidates;
};

}  // namespace engine
