/*
 * Builds game objects from parsed JSON in stages that must run in order. BuildRoot makes each
 * top-level object and its children, holding the root inactive so that nothing wakes half built.
 * References met on the way are queued, and ResolveReferences assigns them once all roots exist,
 * because a path may name an object built later. ReleaseRoots then gives the roots their own
 * active flags, or DestroyBuilt removes them after a failure. Errors do not stop the build: they
 * go to the shared result with the JSON pointer kept in _tokens.
 */
#include "engine/content/ObjectBuilder.h"

#include <fmt/format.h>

#include "engine/content/ArtRegistry.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/JsonPointer.h"
#include "engine/content/ProjectSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Reflect.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

const char* const REFERENCE_FORM = "expected a reference: {\"ref\": path}, {\"asset\": name}, {\"art\": name} or null";

// Keeps the pointer stack balanced on every path out of a block.
class PointerScope {
public:
    PointerScope(FieldReadContext& ctx, std::string_view token) : _ctx(ctx) { _ctx.PushPointer(token); }
    ~PointerScope() { _ctx.PopPointer(); }
    PointerScope(const PointerScope&) = delete;
    PointerScope& operator=(const PointerScope&) = delete;

private:
    FieldReadContext& _ctx;
};

}  // namespace

// The result may already hold errors from other loads, so _firstError records its size here as the
// index where this build's errors begin.
ObjectBuilder::ObjectBuilder(std::string file, Scene& scene, PathMode mode, LoadResult& result)
    : _file(std::move(file)), _scene(scene), _mode(mode), _result(result), _firstError(result.errors.size()) {}

// Destroying the builder leaves the built objects in the scene. Dropping a failed load takes a
// call to DestroyBuilt first.
ObjectBuilder::~ObjectBuilder() = default;

std::string ObjectBuilder::Pointer() const { return JsonPointer::Join(_tokens); }

void ObjectBuilder::Error(std::string_view what) { _result.Add(_file, Pointer(), std::string(what)); }

void ObjectBuilder::ErrorAt(const std::string& pointer, std::string what) {
    _result.Add(_file, pointer, std::move(what));
}

// The token is copied into _tokens, so callers may pass a temporary such as std::to_string(i).
void ObjectBuilder::PushPointer(std::string_view token) { _tokens.emplace_back(token); }

void ObjectBuilder::PopPointer() {
    if (!_tokens.empty()) _tokens.pop_back();
}

// Saves what will be gone by the time the reference is resolved: the current pointer for error
// messages, a copy of the JSON value, and the component whose fields are being read.
void ObjectBuilder::DeferReference(const nlohmann::json& value, std::function<std::string(Object*)> assign) {
    _deferred.push_back({Pointer(), value, std::move(assign), _reading});
}

// tokens is the place of this object in the file, so errors below it carry full pointers: tokens
// {"a", "2"} with a bad position gives "/a/2/transform/position". The requested active flag is
// stored with the root and not applied yet. When the build fails, no root is recorded and null is
// returned.
GameObject* ObjectBuilder::BuildRoot(const nlohmann::json& value, const std::vector<std::string>& tokens,
                                     const std::string& defaultName) {
    _tokens = tokens;
    bool active = true;
    GameObject* go = BuildObject(value, nullptr, defaultName, &active);
    if (go) _roots.push_back({Handle<GameObject>(go), active});
    _tokens.clear();
    return go;
}

// Returns null only when the value is not an object or its instance cannot be made. Any other
// problem is reported and the rest is still read, so one pass finds as many errors as it can.
// activeOut is written only for a root, so children may pass null.
GameObject* ObjectBuilder::BuildObject(const nlohmann::json& value, Transform* parent, const std::string& defaultName,
                                       bool* activeOut) {
    if (!value.is_object()) {
        Error("expected an object");
        return nullptr;
    }
    std::string name = defaultName;
    if (auto it = value.find("name"); it != value.end()) {
        PointerScope at(*this, "name");
        if (it->is_string())
            name = it->get<std::string>();
        else
            Error("expected a string");
    }
    bool active = true;
    if (auto it = value.find("active"); it != value.end()) {
        PointerScope at(*this, "active");
        if (it->is_boolean())
            active = it->get<bool>();
        else
            Error("expected true or false");
    }

    GameObject* go = nullptr;
    if (auto it = value.find("instance"); it != value.end()) {
        PointerScope at(*this, "instance");
        go = BuildInstance(*it, parent);
        if (!go) return nullptr;
        // An instance keeps its template's name and active flag unless the value gives its own.
        // The defaults held in name and active must not overwrite them.
        if (value.contains("name")) go->SetName(name);
    } else {
        go = GameObject::Create(name, &_scene);
    }
    if (value.contains("instance")) {
        if (value.contains("active")) go->SetActive(active);
    } else if (parent) {
        // Under a held (inactive) root the object's own flag wakes nothing.
        go->transform()->SetParent(parent, false);
        go->SetActive(active);
    } else {
        // The root goes inactive before its components and children are added below; the flag from
        // the file travels back to BuildRoot.
        go->SetActive(false);
        *activeOut = active;
    }

    if (auto it = value.find("tag"); it != value.end()) ReadTag(go, *it);
    if (auto it = value.find("layer"); it != value.end()) ReadLayer(go, *it);
    if (auto it = value.find("transform"); it != value.end()) ReadTransform(go, *it);
    if (auto it = value.find("components"); it != value.end()) ReadComponents(go, *it);
    if (auto it = value.find("children"); it != value.end()) {
        PointerScope at(*this, "children");
        if (!it->is_array()) {
            Error("expected an array of objects");
        } else {
            for (size_t i = 0; i < it->size(); ++i) {
                PointerScope child(*this, std::to_string(i));
                // A child that fails returns null and is left out, while its siblings are still
                // built. An unnamed child is called "GameObject".
                BuildObject((*it)[i], go->transform(), "GameObject", nullptr);
            }
        }
    }
    // Unknown keys are reported after the object is built, so a misspelt key costs an error but
    // hides none of the others. A key added to the format must be listed here as well.
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        if (key == "name" || key == "active" || key == "tag" || key == "layer" || key == "transform" ||
            key == "components" || key == "children" || key == "instance")
            continue;
        PointerScope at(*this, key);
        Error("unknown key '" + key + "'");
    }
    return go;
}

GameObject* ObjectBuilder::BuildInstance(const nlohmann::json& v, Transform* parent) {
    if (!v.is_string()) {
        Error("expected a template name");
        return nullptr;
    }
    // Roots cannot be instances because the copy needs a held parent to stay asleep. Library
    // scenes refuse them too, so a template cannot contain another template.
    if (!parent || _scene.isLibrary()) {
        Error("a template instance must be a child object of a scene");
        return nullptr;
    }
    const std::string name = v.get<std::string>();
    // The template's own errors go into the shared result first; the error below then marks the
    // place that asked for it.
    GameObject* original = ContentLibrary::Template(name, _result);
    if (!original) {
        Error("no usable template '" + name + "'");
        return nullptr;
    }
    // The copy lands below a held root, so nothing in it wakes before the file is released.
    GameObject* go = Runtime::Current().Instantiate(*original, parent, false);
    // The copy takes the template's name, whatever Instantiate called it; BuildObject may rename
    // it afterwards.
    go->SetName(original->name());
    return go;
}

void ObjectBuilder::ReadTag(GameObject* go, const nlohmann::json& v) {
    PointerScope at(*this, "tag");
    if (!v.is_string()) {
        Error("expected a string");
        return;
    }
    std::string tag = v.get<std::string>();
    if (!ProjectSettings::Current().HasTag(tag)) {
        Error("unknown tag '" + tag + "' (tags are listed in ProjectSettings.json)");
        return;
    }
    go->SetTag(std::move(tag));
}

// An unknown name or a bad number leaves the layer as it was. A whole number written as 5.0 is
// refused, since the JSON library stores it as a float. Unsigned values too big for int64_t turn
// negative in the conversion and so fail the range test.
void ObjectBuilder::ReadLayer(GameObject* go, const nlohmann::json& v) {
    PointerScope at(*this, "layer");
    if (v.is_string()) {
        std::string name = v.get<std::string>();
        int layer = ProjectSettings::Current().LayerIndex(name);
        if (layer < 0)
            Error("unknown layer '" + name + "' (layers are named in ProjectSettings.json)");
        else
            go->SetLayer(layer);
    } else if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31) {
        go->SetLayer(static_cast<int>(v.get<int64_t>()));
    } else {
        Error("expected a layer name or a number from 0 to 31");
    }
}

void ObjectBuilder::ReadTransform(GameObject* go, const nlohmann::json& v) {
    PointerScope at(*this, "transform");
    if (!v.is_object()) {
        Error("expected an object");
        return;
    }
    Transform* t = go->transform();
    // Each key is applied by itself: a bad rotation still lets position and scale through, and a
    // part that is absent or unreadable keeps the value the object had, which for an instance is
    // the template's.
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string& key = it.key();
        PointerScope field(*this, key);
        if (key == "position") {
            Vector3 p;
            if (FieldTraits<Vector3>::Read(p, it.value(), *this)) t->SetLocalPosition(p);
        } else if (key == "rotation") {
            Quaternion q;
            if (FieldTraits<Quaternion>::Read(q, it.value(), *this)) t->SetLocalRotation(q);
        } else if (key == "scale") {
            Vector3 s;
            if (FieldTraits<Vector3>::Read(s, it.value(), *this)) t->SetLocalScale(s);
        } else {
            Error("unknown key '" + key + "'");
        }
    }
}

void ObjectBuilder::ReadComponents(GameObject* go, const nlohmann::json& v) {
    PointerScope at(*this, "components");
    if (!v.is_array()) {
        Error("expected an array of components");
        return;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        PointerScope entry(*this, std::to_string(i));
        ReadComponent(go, v[i]);
    }
}

// An unknown key is reported but the component is still added. A missing or unusable type ends the
// work before anything is added to the object.
void ObjectBuilder::ReadComponent(GameObject* go, const nlohmann::json& v) {
    if (!v.is_object()) {
        Error("expected an object {\"type\": name, \"fields\": {...}}");
        return;
    }
    for (auto it = v.begin(); it != v.end(); ++it) {
        if (it.key() == "type" || it.key() == "fields") continue;
        PointerScope at(*this, it.key());
        Error("unknown key '" + it.key() + "'");
    }
    auto typeIt = v.find("type");
    if (typeIt == v.end()) {
        Error("the component has no \"type\"");
        return;
    }
    const TypeInfo* type = nullptr;
    {
        PointerScope at(*this, "type");
        if (!typeIt->is_string()) {
            Error("expected a string");
            return;
        }
        std::string typeName = typeIt->get<std::string>();
        type = TypeRegistry::Find(typeName);
        if (!type) {
            Error("unknown component type '" + typeName + "'");
            return;
        }
        if (type == &TypeOf<Transform>()) {
            Error("every object has its Transform; set \"transform\" instead");
            return;
        }
        if (!type->factory) {
            Error("the type '" + typeName + "' cannot be added as a component");
            return;
        }
    }
    Component* c = go->AddComponent(*type);
    if (!c) return;
    auto fieldsIt = v.find("fields");
    if (fieldsIt == v.end()) return;
    PointerScope at(*this, "fields");
    if (!fieldsIt->is_object()) {
        Error("expected an object of fields");
        return;
    }
    // While _reading is set, DeferReference records this component as the owner of each reference.
    // It is reset afterwards so that later references are not tied to the wrong component.
    _reading = c;
    for (auto it = fieldsIt->begin(); it != fieldsIt->end(); ++it) {
        PointerScope field(*this, it.key());
        type->ReadContentField(static_cast<void*>(c), it.key(), it.value(), *this);
    }
    _reading.Reset();
}

// In template mode paths start at the single root, and "" or "." means the root itself. Otherwise
// the first part names a root: "Car/Body/Door" looks for the root "Car", then for "Body/Door"
// below it. The first living root with that name decides; later roots of the same name are not
// tried.
Object* ObjectBuilder::FindPath(std::string_view path, std::string& problem) const {
    Transform* found = nullptr;
    if (_mode == PathMode::Template) {
        GameObject* root = _roots.empty() ? nullptr : _roots.front().object.Get();
        if (root) found = (path.empty() || path == ".") ? root->transform() : root->transform()->Find(path);
    } else {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        for (const HeldRoot& r : _roots) {
            GameObject* root = r.object.Get();
            if (root && root->name() == first) {
                found = root->transform()->Find(rest);
                break;
            }
        }
    }
    if (!found) {
        problem = "no object at path '" + std::string(path) + "'";
        return nullptr;
    }
    return found->gameObject();
}

// A reference has exactly one key, so {"ref": "A", "art": "B"} is refused rather than one of the
// two being picked. Null references do not come here; ResolveReferences handles them.
Object* ObjectBuilder::Resolve(const Deferred& d, std::string& problem) {
    const nlohmann::json& v = d.value;
    if (!v.is_object() || v.size() != 1) {
        problem = REFERENCE_FORM;
        return nullptr;
    }
    const std::string& kind = v.begin().key();
    const nlohmann::json& target = v.begin().value();
    if ((kind != "ref" && kind != "asset" && kind != "art") || !target.is_string()) {
        problem = REFERENCE_FORM;
        return nullptr;
    }
    std::string name = target.get<std::string>();
    if (kind == "ref") return FindPath(name, problem);
    if (kind == "art") return ArtRegistry::Get(name, &problem);
    return ContentLibrary::FindAsset(name, _result, problem);
}

// Call it after the last BuildRoot, since FindPath sees only the roots recorded so far. The queue
// is emptied at the end, so a second call does nothing.
void ObjectBuilder::ResolveReferences() {
    // Resolving may load other templates, which may add errors to the shared result.
    for (size_t i = 0; i < _deferred.size(); ++i) {
        Deferred& d = _deferred[i];
        // Skips a reference whose component has since been destroyed, because assign would write
        // into it. A reference queued with no component being read has an owner that was never
        // assigned, and is still resolved.
        if (d.owner.WasAssigned() && !d.owner) continue;
        std::string problem;
        Object* target = d.value.is_null() ? nullptr : Resolve(d, problem);
        if (!problem.empty()) {
            ErrorAt(d.pointer, std::move(problem));
            continue;
        }
        // A JSON null passes a null target, which clears the field or is turned down by assign
        // itself. The returned text is empty on success and otherwise becomes an error at the
        // place of the reference.
        std::string wrong = d.assign(target);
        if (!wrong.empty()) ErrorAt(d.pointer, std::move(wrong));
    }
    _deferred.clear();
}

// Waking one root can run code that destroys another, so each handle is checked just before use.
// The list is kept, and Roots() still works afterwards.
void ObjectBuilder::ReleaseRoots() {
    for (const HeldRoot& r : _roots)
        if (GameObject* go = r.object.Get()) go->SetActive(r.active);
}

// Queued references go first, as their owners are about to disappear. With no runtime left there
// is nothing to destroy the objects through, so the function stops there.
void ObjectBuilder::DestroyBuilt() {
    _deferred.clear();
    if (!Runtime::Exists()) return;
    for (const HeldRoot& r : _roots)
        if (GameObject* go = r.object.Get()) Runtime::Current().DestroyImmediate(go);
    _roots.clear();
}

// Roots come back in build order, without those destroyed in the meantime, so an index here need
// not match the index in the file.
std::vector<GameObject*> ObjectBuilder::Roots() const {
    std::vector<GameObject*> out;
    for (const HeldRoot& r : _roots)
        if (GameObject* go = r.object.Get()) out.push_back(go);
    return out;
}

}  // namespace engine
