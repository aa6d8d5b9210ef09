/*
 * Runs a tabbed settings screen from static tables that describe each row's range, accessors and
 * value names. Awake builds a fixed pool of rows once, and Refresh fills and shows as many as the
 * open tab needs. A row button sends a code to OnClickStep, which either steps the setting,
 * commits it and redraws, or starts a capture on the keys tab. Update then polls the input until a
 * press completes or cancels the capture. The selected pad id decides whose bindings and rumble
 * are shown and changed.
 */
#include "game/foundation/GameMessages.h"
#include "game/frontend/SettingsPage.h"

#include <algorithm>
#include <array>
#include <functional>

#include <fmt/format.h>

#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/GamepadState.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Image.h"
#include "engine/ui/PersistentCall.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/ControlBindings.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/PortraitLayout.h"
#include "game/frontend/SoundManager.h"

namespace game {

TR_REGISTER_TYPE(SettingsPage, MonoBehaviour) {
    TR_FIELD(rowTemplate);
    TR_FIELD(rows);
    TR_FIELD(tabButtons);
    TR_FIELD(messageText);
    TR_FIELD(tabTitleText);
    TR_FIELD(rowSpacing);
    TR_FIELD(rowCount);
    TR_FIELD(portraitFirstRowY);
    TR_FIELD(portraitRowSpacing);
    TR_FIELD(portraitRowSize);
    TR_FIELD(tabColor);
    TR_FIELD(openTabColor);
    // BuildRows puts the name of the OnClickStep message into the row buttons' calls; this ties
    // that message to the method.
    t.Handler<&SettingsPage::OnClickTab>(msg::OnClickTab);
    t.Handler<&SettingsPage::OnClickStep>(msg::OnClickStep);
    t.Handler<&SettingsPage::OnClickDefaults>(msg::OnClickDefaults);
    t.Handler<&SettingsPage::OnClickBack>(msg::OnClickBack);
}

namespace {

using S = GameSettings;

// One setting: an integer from min to max in steps, or an index into names (which wraps). The
// pad rows are the page's own: which pad the pad settings are for, and that pad's rumble.
struct Row {
    // Only Setting rows have get and set. The two pad kinds leave them null, so Refresh and Step
    // must branch on the kind before calling either.
    enum class Kind { Setting, PadChoice, PadRumble };
    const char* label;
    int32_t min, max, step;
    std::function<int32_t(const S&)> get;
    std::function<void(S&, int32_t)> set;
    std::vector<const char*> names;
    const char* unit = "";
    Kind kind = Kind::Setting;
};

constexpr const char* PAD_LABEL = "Gamepad";
constexpr const char* EVERY_PAD = "Every pad";
constexpr int32_t RUMBLE_STEP = 10;

// The zero range is not used: StepPad makes its list of choices from the pads connected at that
// moment.
Row PadChoice() { return Row{PAD_LABEL, 0, 0, 1, nullptr, nullptr, {}, "", Row::Kind::PadChoice}; }

struct Resolution {
    int32_t width, height;
    const char* name;
};
// The position in this table is the row's value, and the row lists the names in the same order, so
// a new entry also needs its name added there.
constexpr std::array<Resolution, 6> RESOLUTIONS{{{1280, 720, "1280 x 720"},
                                                 {1600, 900, "1600 x 900"},
                                                 {1920, 1080, "1920 x 1080"},
                                                 {2560, 1440, "2560 x 1440"},
                                                 {1024, 768, "1024 x 768"},
                                                 {800, 600, "800 x 600"}}};

// With two names the value wraps, so both buttons flip the switch: from 0, "<" gives -1, which
// wraps to 1. The first name stands for false.
Row Switch(const char* label, bool S::*field, std::vector<const char*> names = {"Off", "On"}) {
    return Row{label, 0, 1, 1, [field](const S& s) { return s.*field ? 1 : 0; },
               [field](S& s, int32_t v) { s.*field = v != 0; }, std::move(names)};
}

// Leaves names empty, which makes Step clamp at the ends of the range instead of wrapping and
// makes Refresh print the number with its unit.
Row Number(const char* label, int32_t S::*field, S::Range range, int32_t step, const char* unit) {
    return Row{label, range.min, range.max, step, [field](const S& s) { return s.*field; },
               [field](S& s, int32_t v) { s.*field = v; }, {}, unit};
}

// The tables are built on the first call and kept, so the returned references stay valid. A row's
// position in its table is the index that the button codes carry.
const std::vector<Row>& RowsOf(SettingsPage::Tab tab) {
    using Tab = SettingsPage::Tab;
    static const std::vector<Row> controls = {
        Switch("Steering", &S::analogSteering, {"Lane steps", "Analog stick"}),
        Switch("Steer by", &S::holdToSteer, {"Tap per lane", "Hold to steer"}),
        PadChoice(),
        Row{"Rumble", S::PERCENT_RANGE.min, S::PERCENT_RANGE.max, RUMBLE_STEP, nullptr, nullptr, {}, " %",
            Row::Kind::PadRumble},
    };
    // Holds only the pad choice. The rows for the controls follow it and come from
    // ControlBindings, so their index is the row number less this table's size.
    static const std::vector<Row> keys = {PadChoice()};
    static const std::vector<Row> camera = {
        Number("Field of view", &S::fieldOfView, S::FOV_RANGE, 5, " deg"),
        Number("Camera shake", &S::shake, S::PERCENT_RANGE, 10, " %"),
        Switch("Ghost", &S::ghost, {"Off", "Best run"}),
    };
    static const std::vector<Row> access = {
        Switch("Reduced motion", &S::reducedMotion),
        Switch("Colour-blind sign cues", &S::colourBlindCues),
        Number("UI scale", &S::uiScale, S::UI_SCALE_RANGE, 5, " %"),
        Switch("High-contrast text", &S::highContrast),
        Switch("Subtitles", &S::subtitles),
    };
    static const std::vector<Row> freeRide = {
        Number("Traffic density", &S::trafficDensity, S::PERCENT_RANGE, 10, " %"),
        Number("Traffic speed", &S::trafficSpeed, S::TRAFFIC_SPEED_RANGE, 10, " %"),
    };
    static const std::vector<Row> soundScreen = {
        Number("Music volume", &S::musicVolume, S::PERCENT_RANGE, 10, ""),
        Number("Effects volume", &S::effectsVolume, S::PERCENT_RANGE, 10, ""),
        Row{"Resolution", 0, static_cast<int32_t>(RESOLUTIONS.size()) - 1, 1,
            [](const S& s) {
                for (size_t i = 0; i < RESOLUTIONS.size(); ++i)
                    if (RESOLUTIONS[i].width == s.width && RESOLUTIONS[i].height == s.height)
                        return static_cast<int32_t>(i);
                // A size that is not in the table shows as the first entry, and stepping goes on
                // from there: ">" then picks 1600 x 900 and "<" wraps to 800 x 600.
                return 0;
            },
            [](S& s, int32_t v) {
                s.width = RESOLUTIONS[static_cast<size_t>(v)].width;
                s.height = RESOLUTIONS[static_cast<size_t>(v)].height;
            },
            {RESOLUTIONS[0].name, RESOLUTIONS[1].name, RESOLUTIONS[2].name, RESOLUTIONS[3].name, RESOLUTIONS[4].name,
             RESOLUTIONS[5].name}},
        Row{"Window mode", 0, 2, 1, [](const S& s) { return static_cast<int32_t>(s.windowMode); },
            [](S& s, int32_t v) { s.windowMode = static_cast<S::WindowMode>(v); },
            {"Window", "Borderless full screen", "Full screen"}},
        Row{"Frame-rate cap", 0, 3, 1, [](const S& s) { return static_cast<int32_t>(s.frameCap); },
            [](S& s, int32_t v) { s.frameCap = static_cast<S::FrameCap>(v); },
            {"30", "60", "120", "Off"}},
        Switch("Vertical sync", &S::vsync),
    };
    static const std::vector<Row> none;
    switch (tab) {
        case Tab::Controls: return controls;
        case Tab::Keys: return keys;
        case Tab::Camera: return camera;
        case Tab::Accessibility: return access;
        case Tab::FreeRide: return freeRide;
        case Tab::SoundScreen: return soundScreen;
        default: return none;
    }
}

constexpr const char* TAB_TITLES[] = {"Controls", "Keys and pad", "Camera", "Accessibility", "Free ride",
                                      "Sound and screen"};

// The page whose capture is running, or null. It is static so that Capturing can answer without a
// page at hand, and a page clears it only when it is the owner.
SettingsPage* _capturingPage = nullptr;

void PlaySettingsClick() {
    if (SoundManager* sound = SoundManager::Instance()) sound->Click();
}

// A missing row, child or component ends in null, and SetText then does nothing, so a template
// without one of the labels still works.
engine::Text* TextAt(engine::GameObject* row, std::string_view path) {
    engine::Transform* t = row ? row->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
}

engine::Button* ButtonAt(engine::GameObject* row, std::string_view path) {
    engine::Transform* t = row ? row->transform()->Find(path) : nullptr;
    return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

void SetText(engine::GameObject* row, std::string_view path, std::string_view text) {
    if (engine::Text* t = TextAt(row, path)) t->SetText(text);
}

// The slot of the connected pad with that id, or -1.
int32_t SlotOf(std::string_view pad) {
    // The empty id means every pad, so it must not be matched against the slots.
    if (pad.empty()) return -1;
    for (int32_t slot = 0; slot < Input::MAX_GAMEPADS; ++slot) {
        const engine::GamepadState& state = Input::GetGamepad(slot);
        if (state.connected && state.id == pad) return slot;
    }
    return -1;
}

}  // namespace

bool SettingsPage::Capturing() { return _capturingPage != nullptr; }

void SettingsPage::Awake() { BuildRows(); }

void SettingsPage::OnEnable() {
    LayoutRows(PortraitLayout::ScreenIsPortrait());
    // Opening the page replaces any old message with what GameSettings reports, and Refresh then
    // writes it to the screen.
    _message = GameSettings::Problem();
    Refresh();
}

// Without this a hidden page would keep Capturing true, and the menus would go on leaving the keys
// alone.
void SettingsPage::OnDisable() { CancelCapture(); }

void SettingsPage::BuildRows() {
    GameObject* proto = rowTemplate.Get();
    GameObject* parent = rows.Get();
    // The last test makes a second call harmless: rows are built once and then reused by every
    // tab.
    if (!proto || !parent || !_rows.empty()) return;
    if (const auto* rect = proto->GetComponent<engine::RectTransform>()) {
        // Taken from the template because LayoutRows overwrites the copies' placement and needs
        // these values to return from portrait to landscape.
        _firstRow = rect->anchoredPosition();
        _rowSize = rect->sizeDelta();
    }
    for (int32_t i = 0; i < rowCount; ++i) {
        GameObject* row = engine::Runtime::Current().Instantiate(*proto, parent->transform());
        row->SetName(fmt::format("Row{}", i));
        // The template's buttons step its own row; each copy steps its own.
        const std::array<std::pair<const char*, int32_t>, 2> buttons{{{"Less", 0}, {"More", 1}}};
        for (const auto& [name, side] : buttons)
            if (engine::Button* b = ButtonAt(row, name)) {
                // The copy brings the template's calls along, so they are cleared before its own
                // is added. Row 3 gets code 6 on "Less" and 7 on "More", which OnClickStep takes
                // apart again.
                b->onClick.persistentCalls.clear();
                b->onClick.persistentCalls.push_back(
                    engine::PersistentCall::Make(gameObject(), msg::OnClickStep.Name(), engine::CallArgument::FromInt(i * 2 + side)));
            }
        // Rows start hidden; Refresh turns on those the open tab uses.
        row->SetActive(false);
        _rows.emplace_back(row);
    }
}

void SettingsPage::LayoutRows(bool portrait) {
    // Update calls this every frame, so it returns early unless the orientation changed. The
    // starting value -1 equals neither, which lets the first call through.
    if (_rowsPortrait == (portrait ? 1 : 0)) return;
    _rowsPortrait = portrait ? 1 : 0;
    const engine::Vector2 first = portrait ? engine::Vector2(_firstRow.x, portraitFirstRowY) : _firstRow;
    const float spacing = portrait ? portraitRowSpacing : rowSpacing;
    for (size_t i = 0; i < _rows.size(); ++i)
        if (GameObject* row = _rows[i].Get())
            if (auto* rect = row->GetComponent<engine::RectTransform>()) {
                // Rows go downwards, so the spacing is subtracted: with the default portrait
                // values the third row (i = 2) sits at 300 - 82 * 2 = 136.
                rect->SetAnchoredPosition(engine::Vector2(first.x, first.y - spacing * static_cast<float>(i)));
                rect->SetSizeDelta(portrait ? portraitRowSize : _rowSize);
            }
}

std::string SettingsPage::PadLabel() const {
    const int32_t slot = SlotOf(_pad);
    if (slot < 0) return EVERY_PAD;
    const engine::GamepadState& state = Input::GetGamepad(slot);
    // Two pads of one model go by one name: the second's id ends in its number.
    const size_t copy = state.id.rfind('#');
    // A name "Pad" with an id ending in "#2" is shown as "Pad 2"; an id without "#" leaves the
    // name as it is.
    return copy == std::string::npos ? state.name : state.name + " " + state.id.substr(copy + 1);
}

void SettingsPage::StepPad(int direction) {
    // The empty id comes first, so every pad can be chosen even with nothing plugged in.
    std::vector<std::string> choices{""};
    for (int32_t slot = 0; slot < Input::MAX_GAMEPADS; ++slot)
        if (Input::GetGamepad(slot).connected) choices.push_back(Input::GetGamepad(slot).id);
    const auto count = static_cast<int32_t>(choices.size());
    // If the selected pad is no longer listed, find gives the end, whose index equals count, and
    // the remainder turns that into 0, the entry for every pad.
    const auto at = static_cast<int32_t>(std::find(choices.begin(), choices.end(), _pad) - choices.begin()) % count;
    // Wraps both ways. The remainder of a negative number is negative in C++, so count is added:
    // with three choices, stepping back from 0 gives -1, then 2.
    _pad = choices[static_cast<size_t>(((at + direction) % count + count) % count)];
    // A capture left running would store its binding for the newly chosen pad instead of the one
    // it was started for.
    CancelCapture();
    _message.clear();
    Refresh();
}

void SettingsPage::Refresh() {
    const GameSettings& s = GameSettings::Current();
    const size_t tab = static_cast<size_t>(_tab);
    if (Text* title = tabTitleText.Get()) title->SetText(TAB_TITLES[tab]);
    // The open tab stays lit; it still takes the focus, so the keys move along the tabs freely.
    for (size_t i = 0; i < tabButtons.size(); ++i)
        if (Button* b = tabButtons[i].Get())
            if (auto* image = b->gameObject()->GetComponent<engine::Image>())
                image->color = i == tab ? openTabColor : tabColor;
    // Built anew on each redraw, so the key and pad names match the pad selected now.
    ControlBindings bindings(Input::actions(), _pad);
    const std::vector<Row>& list = RowsOf(_tab);
    // The loop below runs over the built rows, so a tab with more entries than rowCount loses its
    // last ones without notice.
    const size_t shown = list.size() + (_tab == Tab::Keys ? ControlBindings::Controls().size() : 0);
    for (size_t i = 0; i < _rows.size(); ++i) {
        GameObject* row = _rows[i].Get();
        if (!row) continue;
        row->SetActive(i < shown);
        if (i >= shown) continue;
        if (i >= list.size()) {
            // With one table row on the keys tab, row 3 shows control 2. OnClickStep subtracts the
            // same size, and the two must agree.
            const size_t control = i - list.size();
            // Outside a capture _captureControl is -1 and matches no control. During one, only the
            // button being set shows dots; its neighbour keeps its name.
            const bool waiting = _captureControl == static_cast<int32_t>(control);
            SetText(row, "Label", ControlBindings::Controls()[control].label);
            SetText(row, "Less/Label", waiting && !_capturePad ? "..." : bindings.KeyName(control));
            SetText(row, "More/Label", waiting && _capturePad ? "..." : bindings.PadName(control));
            SetText(row, "Value", "");
            continue;
        }
        const Row& r = list[i];
        SetText(row, "Label", r.label);
        SetText(row, "Less/Label", "<");
        SetText(row, "More/Label", ">");
        if (r.kind == Row::Kind::PadChoice) {
            SetText(row, "Value", PadLabel());
            continue;
        }
        const int32_t v = r.kind == Row::Kind::PadRumble ? s.RumbleOf(_pad) : r.get(s);
        // The clamp guards the names against a stored value outside their range: with four names,
        // 9 shows the last one and -1 the first.
        SetText(row, "Value", r.names.empty() ? fmt::format("{}{}", v, r.unit)
                                              : std::string(r.names[static_cast<size_t>(std::clamp<int32_t>(
                                                    v, 0, static_cast<int32_t>(r.names.size()) - 1))]));
    }
    if (Text* m = messageText.Get()) m->SetText(_message);
}

// Writes the message alone, without redrawing the rows; callers that change row values also call
// Refresh.
void SettingsPage::SetMessage(std::string text) {
    _message = std::move(text);
    if (Text* m = messageText.Get()) m->SetText(_message);
}

void SettingsPage::OnClickTab(int tab) {
    // Refresh uses the tab as an index into TAB_TITLES, so a number outside the enum must stop
    // here.
    if (tab < 0 || tab >= static_cast<int>(Tab::Count)) return;
    PlaySettingsClick();
    CancelCapture();
    _tab = static_cast<Tab>(tab);
    _message.clear();
    Refresh();
}

void SettingsPage::OnClickStep(int code) {
    if (code < 0) return;
    PlaySettingsClick();
    // Undoes the code given in BuildRows: 7 is row 3 with its right-hand button, 6 the same row
    // with its left.
    const size_t row = static_cast<size_t>(code / 2);
    const bool more = code % 2 == 1;
    const size_t settings = RowsOf(_tab).size();
    // On the keys tab, rows past the table are controls, and their two buttons choose between
    // capturing a key and a pad control.
    if (_tab == Tab::Keys && row >= settings) {
        BeginCapture(row - settings, more);
        return;
    }
    Step(row, more ? 1 : -1);
}

void SettingsPage::Step(size_t index, int direction) {
    const std::vector<Row>& list = RowsOf(_tab);
    // A code for a row past the open tab's table changes nothing.
    if (index >= list.size()) return;
    const Row& r = list[index];
    if (r.kind == Row::Kind::PadChoice) {
        StepPad(direction);
        return;
    }
    GameSettings& s = GameSettings::Current();
    if (r.kind == Row::Kind::PadRumble) {
        // Stops at the ends rather than wrapping: 95 plus a step of 10 gives 100.
        const int32_t v = std::clamp(s.RumbleOf(_pad) + direction * r.step, r.min, r.max);
        // With no pad selected the shared strength changes. Otherwise the pad gets an entry of its
        // own, added on its first change, and the shared value stays as it was.
        if (_pad.empty())
            s.rumble = v;
        else
            s.padRumble[_pad] = v;
        GameSettings::Commit();
        _message.clear();
        Refresh();
        return;
    }
    int32_t v = r.get(s) + direction * r.step;
    if (!r.names.empty()) {
        const int32_t count = r.max - r.min + 1;
        // Wraps a named choice in either direction. The frame-rate cap has four: ">" from 3 gives
        // 4 and wraps to 0, "<" from 0 gives -1 and wraps to 3.
        v = r.min + ((v - r.min) % count + count) % count;
    } else {
        v = std::clamp(v, r.min, r.max);
    }
    r.set(s, v);
    GameSettings::Commit();
    _message.clear();
    Refresh();
}

void SettingsPage::OnClickDefaults() {
    PlaySettingsClick();
    // Must come before the new message is set, because cancelling a running capture clears the
    // message.
    CancelCapture();
    if (_tab == Tab::Keys) {
        ControlBindings bindings(Input::actions(), _pad);
        bindings.ResetToDefaults();
        bindings.Save();
        // The reset covers the selected pad's bindings only, and the wording follows that.
        SetMessage(_pad.empty() ? "Keys and pad controls are back to their defaults."
                                : PadLabel() + " has the controls of every pad again.");
    } else {
        // Remembered camera views are the player's choices per car, not a setting to reset.
        GameSettings& s = GameSettings::Current();
        // Copied before the reset, which would otherwise take the map with it, and put back before
        // Commit so that it is stored with the rest. The reset covers the settings of all tabs,
        // not just the open one.
        const auto cameras = s.cameraByCar;
        s.ResetToDefaults();
        s.cameraByCar = cameras;
        GameSettings::Commit();
        SetMessage("Settings are back to their defaults.");
    }
    Refresh();
}

void SettingsPage::OnClickBack() {
    PlaySettingsClick();
    CancelCapture();
    gameObject()->SetActive(false);
}

void SettingsPage::BeginCapture(size_t control, bool pad) {
    // From here on a running capture holds a valid control index, which PollCapture relies on when
    // it looks up the control.
    if (control >= ControlBindings::Controls().size()) return;
    _captureControl = static_cast<int32_t>(control);
    _capturePad = pad;
    // Update starts polling only in a later frame, so the key that clicked the button is not taken
    // as the answer.
    _captureFrame = Time::frameCount();
    _capturingPage = this;
    SetMessage(fmt::format("{} for {} (Escape cancels)", pad ? "Press a pad button or move a stick" : "Press a key",
                           ControlBindings::Controls()[control].label));
    Refresh();
}

void SettingsPage::CancelCapture() {
    if (_capturingPage == this) _capturingPage = nullptr;
    // With no capture running, the message and rows stay untouched, so callers can cancel freely
    // without losing a text on show.
    if (_captureControl < 0) return;
    _captureControl = -1;
    _message.clear();
    Refresh();
}

void SettingsPage::CompleteCapture(const engine::InputBinding& binding) {
    if (_captureControl < 0) return;
    ControlBindings bindings(Input::actions(), _pad);
    const ControlBindings::Outcome outcome = bindings.Assign(static_cast<size_t>(_captureControl), binding);
    // Nothing is saved when the assignment changed nothing, but the outcome's message is shown
    // either way.
    if (outcome.changed) bindings.Save();
    // Ended before Refresh, or the row would still show dots instead of its new name.
    _captureControl = -1;
    if (_capturingPage == this) _capturingPage = nullptr;
    _message = outcome.message;
    Refresh();
}

bool SettingsPage::PollCapture() {
    using engine::KeyCode;
    // Tested before anything else, so Escape can never be bound, and it ends a pad capture as
    // well.
    if (Input::GetKeyDown(KeyCode::Escape)) {
        CancelCapture();
        return true;
    }
    if (!_capturePad) {
        // The scan stops short of Mouse0, so neither that code nor a higher one is accepted. If
        // two keys go down in one frame, the lower code wins.
        for (int32_t k = 0; k < static_cast<int32_t>(KeyCode::Mouse0); ++k)
            if (Input::GetKeyDown(static_cast<KeyCode>(k))) {
                CompleteCapture(engine::InputBinding::Key(k));
                return true;
            }
        return false;
    }
    // Setting up one pad, only that pad's presses count.
    const int32_t slot = SlotOf(_pad);
    // Buttons are tried before axes, so a press wins over a stick that is pushed in the same
    // frame.
    for (int32_t b = 0; b < engine::GAMEPAD_BUTTON_COUNT; ++b)
        if (Input::GetGamepadButtonDown(static_cast<engine::GamepadButton>(b), slot)) {
            CompleteCapture(engine::InputBinding::PadButton(b));
            return true;
        }
    const ControlBindings::Control& c = ControlBindings::Controls()[static_cast<size_t>(_captureControl)];
    for (int32_t a = 0; a < engine::GAMEPAD_AXIS_COUNT; ++a) {
        const float v = Input::GetGamepadAxis(static_cast<engine::GamepadAxis>(a), slot);
        // Small movements are ignored, so a stick resting slightly off centre does not end the
        // capture: -0.5 is skipped, -0.7 counts.
        if (std::fabs(v) < 0.6f) continue;
        // The way the player pushed is the way that gives this control.
        const float pushed = v < 0.0f ? -1.0f : 1.0f;
        // For a control with sign -1, a push to -0.8 gives -1 * -1 = 1, and a push the other way
        // gives -1.
        CompleteCapture(engine::InputBinding::PadAxis(a, pushed * c.sign));
        return true;
    }
    return false;
}

void SettingsPage::Update() {
    LayoutRows(PortraitLayout::ScreenIsPortrait());
    // The pad being set up was unplugged: back to every pad.
    if (!_pad.empty() && SlotOf(_pad) < 0) {
        _pad.clear();
        CancelCapture();
        // Needed beside CancelCapture, which redraws only if a capture was running, while the pad
        // label and bindings have changed in either case.
        Refresh();
    }
    // The press that started the capture is still down in its own frame.
    if (_captureControl >= 0 && Time::frameCount() > _captureFrame) PollCapture();
}

}  // namespace game
