/*
 * Keeps an on/off state, shows it through the check mark's alpha and obeys the group it has
 * joined. Clicks and setters go through Set; activation joins the group and deactivation leaves
 * it. `_group` is the group asked for, `_joined` the one registered with, and `_joinedHandle`
 * tells whether that raw pointer may still be used.
 */
#include "engine/ui/Toggle.h"

#include "engine/core/Reflect.h"
#include "engine/ui/ToggleGroup.h"

namespace engine {

struct ToggleReflection {
    using Self = Toggle;
    static void Describe(TypeBuilder<Toggle>& t) {
        // Kept private behind setters; content names them without the underscore.
        t.Field("isOn", &Self::_isOn);
        t.Field("group", &Self::_group);
        TR_FIELD(graphic);
        TR_FIELD(onValueChanged);
    }
};

TR_REGISTER_TYPE(Toggle, Selectable) { ToggleReflection::Describe(t); }

Toggle::~Toggle() { Leave(); }

ToggleGroup* Toggle::group() const { return _group.Get(); }

void Toggle::SetGroup(ToggleGroup* group) {
    _group = group;
    // An inactive toggle only remembers the group and joins on activation.
    if (IsActive()) Join();
}

void Toggle::Join() {
    ToggleGroup* g = _group.Get();
    if (_joined == g && _joinedHandle) return;
    Leave();
    if (!g) return;
    g->RegisterToggle(this);
    _joined = g;
    _joinedHandle = g;
    // A group keeps one toggle on: one that joins while another is on gives way.
    if (_isOn && !g->allowSwitchOff && g->toggles().size() > 1) {
        for (Toggle* other : g->toggles())
            if (other != this && other->isOn()) {
                // Written directly instead of through Set, so giving way raises no event.
                _isOn = false;
                ShowGraphic();
                break;
            }
    }
}

void Toggle::Leave() {
    // The group may have been destroyed first. Clearing both members makes a second call harmless,
    // as when the destructor follows a deactivation.
    if (_joined && _joinedHandle) _joined->UnregisterToggle(this);
    _joined = nullptr;
    _joinedHandle.Reset();
}

void Toggle::OnActiveStateChanged(bool active) {
    if (active)
        Join();
    else
        Leave();
    // Comes after Join, which may have switched the toggle off.
    ShowGraphic();
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) {
        Color c = g->rendererColor();
        // Only alpha changes; the colour already on the graphic stays.
        c.a = _isOn ? 1.0f : 0.0f;
        g->SetRendererColor(c);
    }
}

void Toggle::Set(bool value, bool sendCallback) {
    // A group that is disabled or gone imposes no rules.
    ToggleGroup* g = _joined && _joinedHandle && _joined->isActiveAndEnabled() ? _joined : nullptr;
    // The one toggle on in a group that needs one stays on.
    if (g && !value && _isOn && !g->allowSwitchOff) {
        bool otherOn = false;
        for (Toggle* other : g->toggles()) otherOn = otherOn || (other != this && other->isOn());
        // Clicking the only toggle that is on ends here, with no change and no event.
        if (!otherOn) return;
    }
    if (_isOn == value) return;
    _isOn = value;
    ShowGraphic();
    // Code run by NotifyToggleOn may destroy this toggle, so the handle is checked before its
    // members are touched again.
    Handle<Toggle> self(this);
    if (value && g) {
        g->NotifyToggleOn(this, sendCallback);
        if (!self) return;
    }
    if (sendCallback) onValueChanged.Invoke(value);
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    SetIsOn(!_isOn);
}

}  // namespace engine
