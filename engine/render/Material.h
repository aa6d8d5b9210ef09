#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"

namespace engine {

class Texture2D;

// How a surface is drawn: a shader name (the desktop knows "Standard", "Unlit", "Skybox",
// "Particles" and "Vertex Colored") and named properties. Property names are interned once
// (PropertyToID); the id overloads look up a small array and never allocate once a property
// exists. The name overloads cost one hash lookup and allocate only the first time a name is seen.
//
// A missing property reads as its kind's default: float 0, colour and vector transparent black
// (all zero), texture none with offset (0, 0) and scale (1, 1). A new material starts with its
// shader's properties: "_Color" white and "_MainTex" for every shader but "Skybox", which has
// "_Tint" grey, "_Exposure" 1 and "_Rotation" 0 (degrees about the up axis).
class Material final : public Object {
public:
    // Names interned before any other, so their ids are constants.
    static constexpr int32_t COLOR_ID = 1;        // "_Color"
    static constexpr int32_t MAIN_TEX_ID = 2;     // "_MainTex"
    static constexpr int32_t ROTATION_ID = 3;     // "_Rotation"
    static constexpr int32_t TINT_ID = 4;         // "_Tint"
    static constexpr int32_t EXPOSURE_ID = 5;     // "_Exposure"
    static constexpr int32_t SKY_TOP_ID = 6;      // "_SkyTop"
    static constexpr int32_t SKY_HORIZON_ID = 7;  // "_SkyHorizon"
    static constexpr int32_t SKY_BOTTOM_ID = 8;   // "_SkyBottom"

    static constexpr int32_t QUEUE_BACKGROUND = 1000;
    static constexpr int32_t QUEUE_GEOMETRY = 2000;
    static constexpr int32_t QUEUE_ALPHA_TEST = 2450;
    static constexpr int32_t QUEUE_TRANSPARENT = 3000;
    static constexpr int32_t QUEUE_OVERLAY = 4000;

    enum class PropertyType : int32_t { Float = 0, Color = 1, Vector = 2 };
    // Floats keep their value in `value.x`; colours keep r, g, b, a in x, y, z, w.
    struct Property {
        int32_t id = 0;
        PropertyType type = PropertyType::Float;
        Vector4 value;
    };
    struct TextureProperty {
        int32_t id = 0;
        Handle<Texture2D> texture;
        Vector2 offset;
        Vector2 scale = Vector2::one();
    };

    explicit Material(std::string name = "Material", std::string_view shader = "Standard");
    // A new material with the same shader, properties and render queue, and a version of its own.
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    static int32_t PropertyToID(std::string_view name);
    static const std::string& PropertyName(int32_t id);  // "" for an unknown id

    const std::string& shader() const { return PropertyName(_shaderId); }
    // The shader name interned like a property name: cheap to compare every frame.
    int32_t shaderID() const { return _shaderId; }
    // Keeps the current properties and adds the new shader's missing ones.
    void SetShader(std::string_view shader);

    // The queue set with SetRenderQueue, or the shader's (background for the sky, transparent
    // for particles, geometry otherwise) while it is -1.
    int32_t renderQueue() const;
    void SetRenderQueue(int32_t queue);

    Color color() const { return GetColor(COLOR_ID); }
    void SetColor(const Color& c) { SetColor(COLOR_ID, c); }
    Texture2D* mainTexture() const { return GetTexture(MAIN_TEX_ID); }
    void SetMainTexture(Texture2D* t) { SetTexture(MAIN_TEX_ID, t); }
    Vector2 mainTextureOffset() const { return GetTextureOffset(MAIN_TEX_ID); }
    void SetMainTextureOffset(Vector2 v) { SetTextureOffset(MAIN_TEX_ID, v); }
    Vector2 mainTextureScale() const { return GetTextureScale(MAIN_TEX_ID); }
    void SetMainTextureScale(Vector2 v) { SetTextureScale(MAIN_TEX_ID, v); }

    bool HasProperty(int32_t id) const;
    float GetFloat(int32_t id) const;
    void SetFloat(int32_t id, float v);
    int GetInt(int32_t id) const { return static_cast<int>(GetFloat(id)); }
    void SetInt(int32_t id, int v) { SetFloat(id, static_cast<float>(v)); }
    // Colours and vectors share their storage, so either getter reads either kind.
    Color GetColor(int32_t id) const;
    void SetColor(int32_t id, const Color& c);
    Vector4 GetVector(int32_t id) const;
    void SetVector(int32_t id, const Vector4& v);
    Texture2D* GetTexture(int32_t id) const;
    void SetTexture(int32_t id, Texture2D* t);
    Vector2 GetTextureOffset(int32_t id) const;
    void SetTextureOffset(int32_t id, Vector2 v);
    Vector2 GetTextureScale(int32_t id) const;
    void SetTextureScale(int32_t id, Vector2 v);

    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    float GetFloat(std::string_view name) const { return GetFloat(PropertyToID(name)); }
    void SetFloat(std::string_view name, float v) { SetFloat(PropertyToID(name), v); }
    int GetInt(std::string_view name) const { return GetInt(PropertyToID(name)); }
    void SetInt(std::string_view name, int v) { SetInt(PropertyToID(name), v); }
    Color GetColor(std::string_view name) const { return GetColor(PropertyToID(name)); }
    void SetColor(std::string_view name, const Color& c) { SetColor(PropertyToID(name), c); }
    Vector4 GetVector(std::string_view name) const { return GetVector(PropertyToID(name)); }
    void SetVector(std::string_view name, const Vector4& v) { SetVector(PropertyToID(name), v); }
    Texture2D* GetTexture(std::string_view name) const { return GetTexture(PropertyToID(name)); }
    void SetTexture(std::string_view name, Texture2D* t) { SetTexture(PropertyToID(name), t); }
    Vector2 GetTextureOffset(std::string_view name) const { return GetTextureOffset(PropertyToID(name)); }
    void SetTextureOffset(std::string_view name, Vector2 v) { SetTextureOffset(PropertyToID(name), v); }
    Vector2 GetTextureScale(std::string_view name) const { return GetTextureScale(PropertyToID(name)); }
    void SetTextureScale(std::string_view name, Vector2 v) { SetTextureScale(PropertyToID(name), v); }

    // Shader, properties and render queue of another material; this one keeps its name.
    void CopyPropertiesFromMaterial(const Material& other);

    // For the renderer and the inspector: every property, in the order it was first set.
    const std::vector<Property>& Properties() const { return _properties; }
    const std::vector<TextureProperty>& TextureProperties() const { return _textures; }

    // Bumped on every change of shader, queue or property value (setting the same value again
    // changes nothing); the desktop refreshes what it derived from the material when it moves.
    uint32_t version() const { return _version; }

private:
    const Property* Find(int32_t id) const;
    Property& Entry(int32_t id, PropertyType type);
    const TextureProperty* FindTexture(int32_t id) const;
    TextureProperty& TextureSlot(int32_t id);
    void SetValue(int32_t id, PropertyType type, const Vector4& v);
    void AddShaderDefaults();

    int32_t _shaderId = 0;
    int32_t _renderQueue = -1;
    std::vector<Property> _properties;
    std::vector<TextureProperty> _textures;
    uint32_t _version = 1;
};

}  // namespace engine
