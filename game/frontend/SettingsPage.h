#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/MonoBehaviour.h"
#include "engine/input/InputBinding.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/foundation/EngineTypes.h"

namespace game {

// The settings screen, opened over the landing menu or the pause pop-up. A row of tabs chooses
// a page of settings; each setting is a row of label, "<", value and ">" built from the row
// template, so the keyboard and the pad reach every control through the menu focus. A change
// is stored in the profile and applied at once. On the keys page the two buttons of a row
// capture a key or a pad control for it ("press a key"; Escape cancels). The "Gamepad" row of the
// controls and keys pages picks every pad or one plugged-in pad, whose own rumble and pad
// controls the pages then set.
class SettingsPage : public engine::MonoBehaviour {
public:
    enum class Tab : int32_t { Controls = 0, Keys = 1, Camera = 2, Accessibility = 3, FreeRide = 4, SoundScreen = 5, Count };

    // A capture is waiting for a key or pad control: the menus leave the keys alone meanwhile.
    static bool Capturing();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnClickTab(int tab);
    // `code` is row * 2, plus 1 for the row's ">" (or pad) button.
    void OnClickStep(int code);
    void OnClickDefaults();
    void OnClickBack();

    Tab CurrentTab() const { return _tab; }
    // The pad whose controls and rumble the pad rows set up, by its id; empty: every pad.
    const std::string& SelectedPad() const { return _pad; }
    const std::string& Message() const { return _message; }
    // Starts a capture for a control of the keys page, as its button does.
    void BeginCapture(size_t control, bool pad);
    // Takes a key or pad control for the running capture, as a press during it does.
    void CompleteCapture(const engine::InputBinding& binding);
    void CancelCapture();

    engine::Handle<engine::GameObject> rowTemplate;  // inactive: Label, Less/Label, Value, More/Label
    engine::Handle<engine::GameObject> rows;         // where the rows are built
    std::vector<engine::Handle<engine::Button>> tabButtons;
    engine::Handle<engine::Text> messageText;
    engine::Handle<engine::Text> tabTitleText;
    float rowSpacing = 44.0f;  // canvas units
    int32_t rowCount = 10;     // rows built; the longest page must fit
    // Windows taller than wide stack each row's label over its buttons (the row template's own
    // PortraitLayout moves those); the rows then start and step so.
    float portraitFirstRowY = 300.0f;  // canvas units
    float portraitRowSpacing = 82.0f;
    engine::Vector2 portraitRowSize = engine::Vector2(700.0f, 76.0f);
    engine::Color tabColor = engine::Color(0.17f, 0.24f, 0.34f, 1.0f);
    engine::Color openTabColor = engine::Color(0.25f, 0.49f, 0.77f, 1.0f);

private:
    void BuildRows();
    void LayoutRows(bool portrait);
    void Refresh();
    void SetMessage(std::string text);
    void Step(size_t row, int direction);
    bool PollCapture();
    std::string PadLabel() const;
    void StepPad(int direction);

    Tab _tab = Tab::Controls;
    std::vector<engine::Handle<engine::GameObject>> _rows;
    engine::Vector2 _firstRow;      // the template's placement, for landscape windows
    engine::Vector2 _rowSize;
    int32_t _rowsPortrait = -1;     // how the rows are laid out: 0 landscape, 1 portrait, -1 not yet
    std::string _message;
    std::string _pad;
    int32_t _captureControl = -1;
    bool _capturePad = false;
    int64_t _captureFrame = -1;
};

}  // namespace game
