#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiEvent.h"

namespace engine {

enum class EventTriggerType : int32_t {
    PointerEnter = 0,
    PointerExit = 1,
    PointerDown = 2,
    PointerUp = 3,
    PointerClick = 4,
    Drag = 5,
    Scroll = 6,
    BeginDrag = 7,
    EndDrag = 8,
};

// Bindings per pointer event, for touch areas wired in content: a steering pad that sends
// true on press and false on release is two entries. It takes every pointer event, drags
// included, so a press on it stays its own until released.
class EventTrigger final : public Behaviour,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler {
public:
    struct Entry {
        EventTriggerType eventID = EventTriggerType::PointerClick;
        UiEvent<> callback;
    };

    std::vector<Entry> triggers;

    void OnPointerEnter(PointerEventData&) override { Run(EventTriggerType::PointerEnter); }
    void OnPointerExit(PointerEventData&) override { Run(EventTriggerType::PointerExit); }
    void OnPointerDown(PointerEventData&) override { Run(EventTriggerType::PointerDown); }
    void OnPointerUp(PointerEventData&) override { Run(EventTriggerType::PointerUp); }
    void OnPointerClick(PointerEventData&) override { Run(EventTriggerType::PointerClick); }
    void OnBeginDrag(PointerEventData&) override { Run(EventTriggerType::BeginDrag); }
    void OnDrag(PointerEventData&) override { Run(EventTriggerType::Drag); }
    void OnEndDrag(PointerEventData&) override { Run(EventTriggerType::EndDrag); }
    void OnScroll(PointerEventData&) override { Run(EventTriggerType::Scroll); }

private:
    void Run(EventTriggerType type);
};

}  // namespace engine
