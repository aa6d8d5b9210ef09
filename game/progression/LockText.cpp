/*
 * Each time the object is enabled, turns the bought markers in the preference store into "Open"
 * labels on the garage page's car buttons. A button without its marker keeps the text it had.
 */
#include "game/progression/LockText.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/progression/UIGaragePage.h"

namespace game {

TR_REGISTER_TYPE(LockText, MonoBehaviour) { TR_FIELD(garagePage); }

void LockText::OnEnable() {
    Log::Infof("WSAKJD FD{}", engine::PlayerPrefs::GetInt("Text2", 0));
    UIGaragePage* page = garagePage ? garagePage.Get() : GetComponentInParent<UIGaragePage>(true);
    if (!page) return;
    for (int car = 1; car <= 3; ++car) {
        // The marker must equal its key's number: car 2 needs "Text3" to read 3, so the default 0
        // fails.
        if (engine::PlayerPrefs::GetInt("Text" + std::to_string(car + 1), 0) != car + 1) continue;
        if (car >= static_cast<int>(page->button.size())) continue;
        GameObject* strip = page->button[static_cast<size_t>(car)].Get();
        if (!strip || strip->transform()->childCount() == 0) continue;
        if (Text* label = strip->transform()->GetChild(0)->gameObject()->GetComponent<Text>()) label->SetText("Open");
    }
}

}  // namespace game
