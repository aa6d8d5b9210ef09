#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Image;
class Text;

// A choice among options. A click opens the list of options under it (over it when it does not
// fit below and there is more room above); while the list is open it is the topmost thing on screen: a press on a row
// chooses that row, any other press closes the list and reaches nothing else. The desktop
// draws the open list from ListScreenRect and ItemScreenRect.
class Dropdown final : public Selectable, public IPointerClickHandler {
public:
    struct OptionData {
        std::string text;
        Handle<Sprite> image;
    };

    ~Dropdown() override;

    std::vector<OptionData> options;
    Handle<Text> captionText;
    Handle<Image> captionImage;
    // Height of a row in canvas units; 0 uses the drop-down's own height.
    float itemHeight = 0.0f;
    Color listColor = Color::white();
    Color itemTextColor = Color(0.196f, 0.196f, 0.196f, 1.0f);
    UiEvent<int> onValueChanged;

    // An index into options (0 while there are none).
    int32_t value() const;
    void SetValue(int32_t v) { Set(v, true); }
    void SetValueWithoutNotify(int32_t v) { Set(v, false); }
    void AddOptions(const std::vector<std::string>& texts);
    void ClearOptions();
    // Shows the chosen option in the caption.
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const;
    // The open drop-down, if any (at most one is open).
    static Dropdown* Expanded();

    // Geometry of the open list, in screen pixels.
    Rect ListScreenRect() const;
    Rect ItemScreenRect(int32_t index) const;
    // The row under a screen point, or -1.
    int32_t ItemAt(Vector2 screen) const;
    // Chooses a row of the open list and closes it.
    void SelectItem(int32_t index);

    void OnPointerClick(PointerEventData& eventData) override;

protected:
    void OnActiveStateChanged(bool active) override;

private:
    friend struct DropdownReflection;
    void Set(int32_t v, bool sendCallback);
    float RowHeightPixels() const;
    bool ListBelow() const;

    int32_t _value = 0;
};

}  // namespace engine
