/*
 * Keeps a material's shader and properties as arrays of entries keyed by interned integer ids. One
 * shared table turns shader and property names into ids; getters scan the arrays and return a
 * default when an entry is missing or of the wrong kind. Setters find or append an entry and raise
 * the version when something changed, which is how users of the material notice. A shader change
 * adds the new shader's defaults without removing anything.
 */
#include "engine/render/Material.h"

#include <memory>
#include <unordered_map>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace engine {

TR_REGISTER_TYPE(Material, void) {}

namespace {

// Each name lives in its own heap string, so the views used as keys in ids stay valid while the
// names vector grows. An id is the name's index in that vector, and no name is ever removed.
struct PropertyNames {
    std::vector<std::unique_ptr<std::string>> names;
    std::unordered_map<std::string_view, int32_t> ids;

    PropertyNames() {
        // The order gives the constant ids declared in the header.
        for (const char* n : {"", "_Color", "_MainTex", "_Rotation", "_Tint", "_Exposure", "_SkyTop", "_SkyHorizon",
                              "_SkyBottom", "Skybox", "Particles"})
            Intern(n);
    }
    int32_t Intern(std::string_view name) {
        auto it = ids.find(name);
        if (it != ids.end()) return it->second;
        auto id = static_cast<int32_t>(names.size());
        // The string is stored first because the map key must view the stored copy, not the
        // caller's characters, which may not outlive this call.
        names.push_back(std::make_unique<std::string>(name));
        ids.emplace(*names.back(), id);
        return id;
    }
};

PropertyNames& PropertyNameTable() {
    static PropertyNames table;
    return table;
}

// Interned right after the property names above.
constexpr int32_t SKYBOX_SHADER = 9;
constexpr int32_t PARTICLES_SHADER = 10;

Vector4 ToVector(const Color& c) { return {c.r, c.g, c.b, c.a}; }
Color ToColor(const Vector4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

int32_t Material::PropertyToID(std::string_view name) { return PropertyNameTable().Intern(name); }

const std::string& Material::PropertyName(int32_t id) {
    const PropertyNames& t = PropertyNameTable();
    return id >= 0 && static_cast<size_t>(id) < t.names.size() ? *t.names[id] : *t.names[0];
}

Material::Material(std::string name, std::string_view shader) : Object(std::move(name)) {
    _shaderId = PropertyToID(shader);
    AddShaderDefaults();
}

Material::Material(const Material& other)
    : Object(other),
      _shaderId(other._shaderId),
      _renderQueue(other._renderQueue),
      _properties(other._properties),
      _textures(other._textures) {}

// Fills in only what is absent, so values already set survive a shader change: a material switched
// from "Skybox" to "Standard" keeps its "_Tint" and gains "_Color" and "_MainTex" if it had none.
void Material::AddShaderDefaults() {
    if (_shaderId == SKYBOX_SHADER) {
        if (!HasProperty(TINT_ID)) SetColor(TINT_ID, Color(0.5f, 0.5f, 0.5f, 0.5f));
        if (!HasProperty(EXPOSURE_ID)) SetFloat(EXPOSURE_ID, 1.0f);
        if (!HasProperty(ROTATION_ID)) SetFloat(ROTATION_ID, 0.0f);
        return;
    }
    if (!HasProperty(COLOR_ID)) SetColor(COLOR_ID, Color::white());
    if (!FindTexture(MAIN_TEX_ID)) TextureSlot(MAIN_TEX_ID);
}

void Material::SetShader(std::string_view shader) {
    int32_t id = PropertyToID(shader);
    if (id == _shaderId) return;
    _shaderId = id;
    AddShaderDefaults();
    ++_version;
}

int32_t Material::renderQueue() const {
    if (_renderQueue >= 0) return _renderQueue;
    if (_shaderId == SKYBOX_SHADER) return QUEUE_BACKGROUND;
    if (_shaderId == PARTICLES_SHADER) return QUEUE_TRANSPARENT;
    return QUEUE_GEOMETRY;
}

void Material::SetRenderQueue(int32_t queue) {
    // Every negative value means no override, so all collapse to -1; otherwise setting -5 over -1
    // would count as a change and raise the version.
    if (queue < -1) queue = -1;
    if (queue == _renderQueue) return;
    _renderQueue = queue;
    ++_version;
}

const Material::Property* Material::Find(int32_t id) const {
    for (const Property& p : _properties)
        if (p.id == id) return &p;
    return nullptr;
}

// The type is used only for a new entry; an existing one comes back with its old type for SetValue
// to compare. The reference holds only until the next entry is appended, which may move the array.
Material::Property& Material::Entry(int32_t id, PropertyType type) {
    for (Property& p : _properties)
        if (p.id == id) return p;
    _properties.push_back(Property{id, type, Vector4()});
    ++_version;
    return _properties.back();
}

const Material::TextureProperty* Material::FindTexture(int32_t id) const {
    for (const TextureProperty& t : _textures)
        if (t.id == id) return &t;
    return nullptr;
}

Material::TextureProperty& Material::TextureSlot(int32_t id) {
    for (TextureProperty& t : _textures)
        if (t.id == id) return t;
    _textures.push_back(TextureProperty{id, {}, Vector2(), Vector2::one()});
    ++_version;
    return _textures.back();
}

// Entry already raises the version when it creates an entry, so setting a missing float to 1
// raises it twice and setting it to 0 raises it once. Compare versions for inequality, not as a
// count of changes.
void Material::SetValue(int32_t id, PropertyType type, const Vector4& v) {
    if (id <= 0) return;
    Property& p = Entry(id, type);
    if (p.type == type && p.value == v) return;
    p.type = type;
    p.value = v;
    ++_version;
}

bool Material::HasProperty(int32_t id) const { return Find(id) != nullptr || FindTexture(id) != nullptr; }

float Material::GetFloat(int32_t id) const {
    const Property* p = Find(id);
    return p && p->type == PropertyType::Float ? p->value.x : 0.0f;
}

void Material::SetFloat(int32_t id, float v) { SetValue(id, PropertyType::Float, {v, 0, 0, 0}); }

Color Material::GetColor(int32_t id) const {
    const Property* p = Find(id);
    return p && p->type != PropertyType::Float ? ToColor(p->value) : Color::clear();
}

void Material::SetColor(int32_t id, const Color& c) { SetValue(id, PropertyType::Color, ToVector(c)); }

Vector4 Material::GetVector(int32_t id) const {
    const Property* p = Find(id);
    return p && p->type != PropertyType::Float ? p->value : Vector4();
}

void Material::SetVector(int32_t id, const Vector4& v) { SetValue(id, PropertyType::Vector, v); }

Texture2D* Material::GetTexture(int32_t id) const {
    const TextureProperty* t = FindTexture(id);
    return t ? t->texture.Get() : nullptr;
}

void Material::SetTexture(int32_t id, Texture2D* tex) {
    if (id <= 0) return;
    // The slot is created before the comparison, so setting null on a missing texture still adds
    // the property, and HasProperty is true afterwards.
    TextureProperty& t = TextureSlot(id);
    if (t.texture.Get() == tex) return;
    t.texture = tex;
    ++_version;
}

Vector2 Material::GetTextureOffset(int32_t id) const {
    const TextureProperty* t = FindTexture(id);
    return t ? t->offset : Vector2();
}

void Material::SetTextureOffset(int32_t id, Vector2 v) {
    if (id <= 0) return;
    TextureProperty& t = TextureSlot(id);
    if (t.offset == v) return;
    t.offset = v;
    ++_version;
}

Vector2 Material::GetTextureScale(int32_t id) const {
    const TextureProperty* t = FindTexture(id);
    return t ? t->scale : Vector2::one();
}

void Material::SetTextureScale(int32_t id, Vector2 v) {
    if (id <= 0) return;
    TextureProperty& t = TextureSlot(id);
    if (t.scale == v) return;
    t.scale = v;
    ++_version;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
    // Copying from itself changes nothing and must not raise the version; a copy from another
    // material raises it even when the contents match.
    if (&other == this) return;
    _shaderId = other._shaderId;
    _renderQueue = other._renderQueue;
    _properties = other._properties;
    _textures = other._textures;
    ++_version;
}

}  // namespace engine
