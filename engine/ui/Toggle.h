#pragma once

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class ToggleGroup;

// An on/off switch: a click flips it (within its group's rules) and onValueChanged gets the
// new state. `graphic` (the check mark) is shown while it is on.
class Toggle final : public Selectable, public IPointerClickHandler {
public:
    ~Toggle() override;

    Handle<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool isOn() const { return _isOn; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }

    ToggleGroup* group() const;
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnActiveStateChanged(bool active) override;

private:
    friend struct ToggleReflection;
    friend class ToggleGroup;
    void Set(bool value, bool sendCallback);
    void ShowGraphic();
    void Join();
    void Leave();

    bool _isOn = true;
    Handle<ToggleGroup> _group;
    ToggleGroup* _joined = nullptr;
    Handle<ToggleGroup> _joinedHandle;
};

}  // namespace engine
