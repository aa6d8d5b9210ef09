/*
 * Implements the helpers UI tests use to build a small scene and record what it receives. Probes,
 * receivers and buttons append "name.Event" lines to one shared journal, which a test reads and
 * empties with Take. A test builds a canvas, boxes and an event system first, then sends pointer
 * input through Click.
 */
#include "UiFixture.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"

using namespace engine;

namespace uitest {

TR_REGISTER_TYPE(PointerProbe, MonoBehaviour) {}
TR_REGISTER_TYPE(ClickProbe, MonoBehaviour) {}
TR_REGISTER_TYPE(Receiver, MonoBehaviour) {
    t.Handler<&Receiver::OnClicked>(engine::MessageId("OnClicked"));
    t.Handler<&Receiver::OnInt>(engine::MessageId("OnInt"));
    t.Handler<&Receiver::OnFloat>(engine::MessageId("OnFloat"));
    t.Handler<&Receiver::OnBool>(engine::MessageId("OnBool"));
    t.Handler<&Receiver::OnString>(engine::MessageId("OnString"));
}

// Built on first use and shared by the whole process, so entries would carry over between tests if
// the UiTest constructor did not clear it.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

void PointerProbe::Note(const char* what, PointerEventData& e) {
    lastPointer = e.pointerId;
    Journal().push_back(name() + "." + what);
}

void ClickProbe::OnPointerDown(PointerEventData&) { Journal().push_back(name() + ".Down"); }
void ClickProbe::OnPointerClick(PointerEventData&) { Journal().push_back(name() + ".Click"); }

UiTest::UiTest() {
    Screen::SetSize(1280, 720);
    Journal().clear();
}

UiTest::~UiTest() { Screen::SetSize(1280, 720); }

GameObject* UiTest::MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = Make(name);
    go->AddComponent<RectTransform>();
    go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    return go;
}

// Both anchors sit on the same point, so the size delta is the box's full size: x 10 and w 100
// cover 10 to 110.
RectTransform* UiTest::AddBox(GameObject* go, float x, float y, float w, float h) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition({x, y});
    rt->SetSizeDelta({w, h});
    return rt;
}

GameObject* UiTest::MakeImage(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = Make(name, parent);
    AddBox(go, x, y, w, h);
    go->AddComponent<Image>();
    return go;
}

Button* UiTest::MakeButton(const std::string& name, GameObject* parent, float x, float y, float w, float h) {
    GameObject* go = MakeImage(name, parent, x, y, w, h);
    auto* b = go->AddComponent<Button>();
    // The name is captured by value because the listener outlives this call.
    b->onClick.AddListener([name] { Journal().push_back(name + ".Clicked"); });
    return b;
}

EventSystem* UiTest::MakeEventSystem() {
    es = Make("EventSystem")->AddComponent<EventSystem>();
    return es;
}

// MakeEventSystem must have run first, since it is what sets es.
void UiTest::Click(Vector2 at, int pointer) {
    es->PointerDown(pointer, at);
    es->PointerUp(pointer, at);
    es->Process();
}

std::vector<std::string> UiTest::Take() {
    std::vector<std::string> out = std::move(Journal());
    // A moved-from vector has no guaranteed content, so it is cleared explicitly before reuse.
    Journal().clear();
    return out;
}

}  // namespace uitest
