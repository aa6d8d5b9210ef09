#pragma once

#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "support/HeadlessFixture.h"

namespace uitest {

// What the test components saw, in order ("name.Event").
std::vector<std::string>& Journal();

// Takes every pointer event and writes it to the journal.
class PointerProbe : public engine::MonoBehaviour,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IBeginDragHandler,
                     public engine::IDragHandler,
                     public engine::IEndDragHandler {
public:
    void OnPointerEnter(engine::PointerEventData& e) override { Note("Enter", e); }
    void OnPointerExit(engine::PointerEventData& e) override { Note("Exit", e); }
    void OnPointerDown(engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(engine::PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(engine::PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(engine::PointerEventData& e) override {
        Note("Drag", e);
        dragged += e.delta;
    }
    void OnEndDrag(engine::PointerEventData& e) override { Note("EndDrag", e); }

    engine::Vector2 dragged;
    int lastPointer = 0;

private:
    void Note(const char* what, engine::PointerEventData& e);
};

// Only presses and clicks: a plain touch area.
class ClickProbe : public engine::MonoBehaviour,
                   public engine::IPointerDownHandler,
                   public engine::IPointerClickHandler {
public:
    void OnPointerDown(engine::PointerEventData&) override;
    void OnPointerClick(engine::PointerEventData&) override;
};

// Message handlers that bindings call.
class Receiver : public engine::MonoBehaviour {
public:
    void OnClicked() { Journal().push_back(name() + ".OnClicked"); }
    void OnInt(int v) { Journal().push_back(name() + ".OnInt " + std::to_string(v)); }
    void OnFloat(float v) { Journal().push_back(name() + ".OnFloat " + std::to_string(v)); }
    void OnBool(bool v) { Journal().push_back(name() + ".OnBool " + (v ? std::string("true") : "false")); }
    void OnString(std::string v) { Journal().push_back(name() + ".OnString " + v); }
};

// A canvas at 1280x720 reference; with the default screen one canvas unit is one pixel, so
// boxes are given in pixels from the bottom-left.
class UiTest : public testsupport::HeadlessTest {
protected:
    UiTest();
    ~UiTest() override;

    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0);
    // A box anchored to the parent's lower-left corner, its own lower-left at (x, y).
    engine::RectTransform* AddBox(engine::GameObject* go, float x, float y, float w, float h);
    engine::GameObject* MakeImage(const std::string& name, engine::GameObject* parent, float x, float y, float w,
                                  float h);
    // An image with a Button whose clicks are journaled as "name.Clicked".
    engine::Button* MakeButton(const std::string& name, engine::GameObject* parent, float x, float y, float w, float h);
    engine::EventSystem* MakeEventSystem();

    void Click(engine::Vector2 at, int pointer = 0);
    std::vector<std::string> Take();

    engine::EventSystem* es = nullptr;
};

}  // namespace uitest
