/*
 * Binds a toggle to the stored reminder option: Start copies the option to the toggle without
 * raising a change, and the registered handler writes back only a value that differs.
 */
#include "game/foundation/GameMessages.h"
#include "game/services/RemindersToggle.h"

#include "engine/core/Reflect.h"
#include "engine/ui/Toggle.h"
#include "game/services/NotificationManager.h"

namespace game {

TR_REGISTER_TYPE(RemindersToggle, engine::MonoBehaviour) { t.Handler<&RemindersToggle::OnRemindersChanged>(msg::OnRemindersChanged); }

void RemindersToggle::Start() {
    if (auto* toggle = GetComponent<engine::Toggle>()) toggle->SetIsOnWithoutNotify(NotificationManager::RemindersEnabled());
}

void RemindersToggle::OnRemindersChanged(bool on) {
    if (on != NotificationManager::RemindersEnabled()) NotificationManager::SetRemindersEnabled(on);
}

}  // namespace game
