/*
 * Rebuilds an ImGui window from the live scene graph each time it is drawn, with the object tree
 * above and the selected object's components below. Draw walks the scenes through DrawNode, which
 * notes the visible rows and takes clicks, and then hands the selection to DrawSelection, which
 * goes down to components and single fields. The tree comes first, so a click changes the details
 * in the same frame. Widgets write straight into the component's memory through the field's
 * address, with only text passing through a local buffer.
 */
#include "desktop/Inspector.h"

#include <imgui.h>

#include <cstring>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace desktop {

namespace {

const ImVec4 INACTIVE_TEXT(0.55f, 0.55f, 0.55f, 1.0f);
const ImVec4 STATE_TEXT(0.65f, 0.80f, 1.0f, 1.0f);

}  // namespace

// DrawField asks this before it takes an address, so a field refused here can only end up as plain
// text.
bool Inspector::Editable(const engine::FieldInfo& field) {
    return !field.IsState() && field.Kind() != engine::FieldKind::Other;
}

void Inspector::Draw() {
    // Cleared ahead of the early return, so a closed inspector reports no rows instead of those of
    // its last open frame.
    _rows.clear();
    if (!_open || !engine::Runtime::Exists()) return;
    ImGui::SetNextWindowPos(ImVec2(10, 10), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(460, 560), ImGuiCond_FirstUseEver);
    // ImGui wants End even when Begin returns false for a collapsed window, hence the call before
    // the return.
    if (!ImGui::Begin("Inspector", &_open)) {
        ImGui::End();
        return;
    }
    engine::Runtime& runtime = engine::Runtime::Current();
    if (ImGui::BeginChild("tree", ImVec2(0, ImGui::GetContentRegionAvail().y * 0.45f), true)) {
        for (const auto& scene : runtime.Scenes()) {
            // The template library holds every prefab; it never runs, so it is left out.
            if (scene->isLibrary()) continue;
            ImGui::PushID(scene.get());
            // The name is the node's ID and the count stands only in the label, so adding a root
            // object does not fold the node up.
            if (ImGui::TreeNodeEx(scene->name().c_str(), ImGuiTreeNodeFlags_DefaultOpen, "%s (%zu)",
                                  scene->name().c_str(), scene->RootObjects().size())) {
                for (engine::GameObject* go : scene->RootObjects()) DrawNode(*go);
                ImGui::TreePop();
            }
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
    if (engine::GameObject* go = _selected.Get()) DrawSelection(*go);
    else ImGui::TextUnformatted("Select an object in the tree.");
    ImGui::End();
}

void Inspector::DrawNode(engine::GameObject& go) {
    const auto& children = go.transform()->Children();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    // A leaf reports itself open but pushes nothing, so the TreePop below has to be skipped for
    // it.
    if (children.empty()) flags |= ImGuiTreeNodeFlags_Leaf | ImGuiTreeNodeFlags_NoTreePushOnOpen;
    if (_selected.Get() == &go) flags |= ImGuiTreeNodeFlags_Selected;
    if (!go.activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, INACTIVE_TEXT);
    // The object's address serves as the ID, which keeps siblings of the same name apart.
    const bool opened = ImGui::TreeNodeEx(&go, flags, "%s", go.name().c_str());
    if (!go.activeInHierarchy()) ImGui::PopStyleColor();
    if (ImGui::IsItemVisible()) _rows.push_back(go.name());
    // A click on the arrow only folds or unfolds the row and leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) _selected = &go;
    if (opened && !children.empty()) {
        for (engine::Transform* child : children) DrawNode(*child->gameObject());
        ImGui::TreePop();
    }
}

void Inspector::DrawSelection(engine::GameObject& go) {
    ImGui::Text("%s  (tag %s, layer %d%s)", go.name().c_str(), go.tag().c_str(), go.layer(),
                go.activeInHierarchy() ? "" : ", inactive");
    const engine::Vector3 p = go.transform()->position();
    ImGui::Text("position (%.2f, %.2f, %.2f)", p.x, p.y, p.z);
    if (ImGui::BeginChild("fields", ImVec2(0, 0), false)) {
        int index = 0;
        for (const auto& component : go.Components()) DrawComponent(*component, index++);
    }
    ImGui::EndChild();
}

void Inspector::DrawComponent(engine::Component& component, int index) {
    const engine::TypeInfo* type = component.Type();
    const char* name = type && !type->name.empty() ? type->name.c_str() : "(unregistered component)";
    // Two components of one type share a header label; the index keeps their open state and
    // widgets apart.
    ImGui::PushID(index);
    if (ImGui::CollapsingHeader(name, ImGuiTreeNodeFlags_DefaultOpen) && type) {
        void* object = &component;
        int field = 0;
        type->ForEachField([&](const engine::FieldInfo& f) {
            ImGui::PushID(field++);
            DrawField(f, object);
            ImGui::PopID();
        });
    }
    ImGui::PopID();
}

void Inspector::DrawField(const engine::FieldInfo& field, void* object) {
    const char* label = field.Name().c_str();
    // A null address takes the same read-only path as a field that is not editable.
    void* value = Editable(field) ? field.Address(object) : nullptr;
    if (!value) {
        if (field.IsState()) ImGui::PushStyleColor(ImGuiCol_Text, STATE_TEXT);
        ImGui::Text("%s: %s", label, field.Describe(object).c_str());
        if (field.IsState()) ImGui::PopStyleColor();
        return;
    }
    switch (field.Kind()) {
        case engine::FieldKind::Bool:
            ImGui::Checkbox(label, static_cast<bool*>(value));
            break;
        case engine::FieldKind::Int:
            ImGui::DragInt(label, static_cast<int*>(value));
            break;
        case engine::FieldKind::Float:
            ImGui::DragFloat(label, static_cast<float*>(value), 0.05f);
            break;
        case engine::FieldKind::Double:
            ImGui::DragScalar(label, ImGuiDataType_Double, value, 0.05f);
            break;
        case engine::FieldKind::Text: {
            auto* text = static_cast<std::string*>(value);
            char buffer[256];
            std::strncpy(buffer, text->c_str(), sizeof(buffer) - 1);
            // strncpy writes no terminator when the text fills the space it was given.
            buffer[sizeof(buffer) - 1] = '\0';
            // Longer texts are shown but not edited, so that a keystroke never cuts one short.
            const ImGuiInputTextFlags flags =
                text->size() < sizeof(buffer) - 1 ? ImGuiInputTextFlags_None : ImGuiInputTextFlags_ReadOnly;
            // Written back only in a frame with an edit. A text of 254 characters can still grow
            // by one; one of 255 is read-only.
            if (ImGui::InputText(label, buffer, sizeof(buffer), flags)) *text = buffer;
            break;
        }
        case engine::FieldKind::Vector2:
            // Passing the address of x relies on the vector's components lying next to each other
            // as floats.
            ImGui::DragFloat2(label, &static_cast<engine::Vector2*>(value)->x, 0.05f);
            break;
        case engine::FieldKind::Vector3:
            ImGui::DragFloat3(label, &static_cast<engine::Vector3*>(value)->x, 0.05f);
            break;
        case engine::FieldKind::Vector4:
            ImGui::DragFloat4(label, &static_cast<engine::Vector4*>(value)->x, 0.05f);
            break;
        case engine::FieldKind::Color:
            ImGui::ColorEdit4(label, &static_cast<engine::Color*>(value)->r);
            break;
        // Editable has already turned this kind away; the case only completes the switch.
        case engine::FieldKind::Other:
            break;
    }
}

}  // namespace desktop
