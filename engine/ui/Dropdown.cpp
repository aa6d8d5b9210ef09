/*
 * Keeps a chosen index in step with a caption and works out where the open list lies on screen.
 * Which drop-down is open is one handle shared by all of them, so Show, Hide and IsExpanded only
 * write or compare that handle. The list geometry is derived on demand from the control's screen
 * rect, the row height and the number of options, and hit testing uses the same numbers as
 * drawing.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/Application.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

struct DropdownReflection {
    using Self = Dropdown;
    static void Describe(TypeBuilder<Dropdown>& t) {
        TR_FIELD(options);
        // Kept private behind setters; content names them without the underscore.
        t.Field("value", &Self::_value);
        TR_FIELD(captionText);
        TR_FIELD(captionImage);
        TR_FIELD(itemHeight);
        TR_FIELD(listColor);
        TR_FIELD(itemTextColor);
        TR_FIELD(onValueChanged);
    }
};

TR_REGISTER_NAMED(DropdownOptionData, Dropdown::OptionData, void, "Dropdown.OptionData") {
    TR_FIELD(text);
    TR_FIELD(image);
}

TR_REGISTER_TYPE(Dropdown, Selectable) { DropdownReflection::Describe(t); }

namespace {
// Since there is a single handle, opening one drop-down closes another without a call to it.
Handle<Dropdown>& OpenOne() {
    static Handle<Dropdown> open;
    return open;
}
}  // namespace

Dropdown::~Dropdown() {
    if (OpenOne().Get() == this) OpenOne().Reset();
}

int32_t Dropdown::value() const {
    if (options.empty()) return 0;
    // options is public and can shrink without _value being told, so the index is clamped on
    // reading: a stored 4 with three options reads as 2.
    return std::clamp(_value, 0, static_cast<int32_t>(options.size()) - 1);
}

void Dropdown::Set(int32_t v, bool sendCallback) {
    int32_t clamped = options.empty() ? 0 : std::clamp(v, 0, static_cast<int32_t>(options.size()) - 1);
    // The old value is read clamped and before the write, so the callback compares what callers
    // could see. It runs last, when value() and the caption are already new.
    int32_t old = value();
    _value = clamped;
    RefreshShownValue();
    if (clamped != old && sendCallback) onValueChanged.Invoke(clamped);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    RefreshShownValue();
}

// Resets the index without invoking onValueChanged.
void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
    const OptionData* shown = options.empty() ? nullptr : &options[static_cast<size_t>(value())];
    if (Text* t = captionText.Get()) t->SetText(shown ? std::string_view(shown->text) : std::string_view());
    if (Image* img = captionImage.Get()) {
        img->sprite = shown ? shown->image : Handle<Sprite>();
        img->SetEnabled(shown && shown->image);
    }
}

void Dropdown::Show() {
    if (!IsActive() || !IsInteractable() || options.empty()) return;
    OpenOne() = this;
}

void Dropdown::Hide() {
    if (OpenOne().Get() == this) OpenOne().Reset();
}

bool Dropdown::IsExpanded() const { return OpenOne().Get() == this; }

Dropdown* Dropdown::Expanded() {
    Dropdown* d = OpenOne().Get();
    // An open drop-down that is no longer active counts as none, though the handle still points to
    // it.
    return d && d->IsActive() ? d : nullptr;
}

float Dropdown::RowHeightPixels() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return 0.0f;
    float units = itemHeight > 0.0f ? itemHeight : rt->rect().height;
    return units * rt->screenScale().y;
}

bool Dropdown::ListBelow() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return true;
    // Five rows of 30 pixels need 150. With 100 below and 400 above, the list opens above; with
    // 100 below and 80 above, it stays below.
    float height = RowHeightPixels() * static_cast<float>(options.size());
    Rect own = rt->screenRect();
    float roomBelow = own.yMin();
    float roomAbove = static_cast<float>(Screen::height()) - own.yMax();
    // Below when it fits there, else on the side with more room.
    return height <= roomBelow || roomBelow >= roomAbove;
}

Rect Dropdown::ListScreenRect() const {
    const RectTransform* rt = rectTransform();
    if (!rt) return {};
    Rect own = rt->screenRect();
    float height = RowHeightPixels() * static_cast<float>(options.size());
    float bottom = ListBelow() ? own.yMin() - height : own.yMax();
    return Rect(own.x, bottom, own.width, height);
}

Rect Dropdown::ItemScreenRect(int32_t index) const {
    Rect list = ListScreenRect();
    float h = RowHeightPixels();
    // Screen y points up, so row 0 is at the top: with yMax 300 and rows of 30, row 0 has its
    // bottom at 270 and row 2 at 210.
    return Rect(list.x, list.yMax() - h * static_cast<float>(index + 1), list.width, h);
}

int32_t Dropdown::ItemAt(Vector2 screen) const {
    Rect list = ListScreenRect();
    float h = RowHeightPixels();
    if (h <= 0.0f || !list.Contains(screen)) return -1;
    // With yMax 300 and rows of 30, y 245 gives 55 / 30, which truncates to row 1. A point right
    // on the bottom edge would come out one row too far, hence the clamp.
    auto row = static_cast<int32_t>((list.yMax() - screen.y) / h);
    return std::clamp(row, 0, static_cast<int32_t>(options.size()) - 1);
}

void Dropdown::SelectItem(int32_t index) {
    // Closing comes first, so an onValueChanged handler finds the list shut and may open another.
    Hide();
    if (index >= 0 && index < static_cast<int32_t>(options.size())) SetValue(index);
}

void Dropdown::OnPointerClick(PointerEventData&) {
    if (!IsActive() || !IsInteractable()) return;
    if (IsExpanded())
        Hide();
    else
        Show();
}

// Going inactive closes the list; becoming active brings the caption in line with the current
// options and index.
void Dropdown::OnActiveStateChanged(bool active) {
    if (!active)
        Hide();
    else
        RefreshShownValue();
}

}  // namespace engine
