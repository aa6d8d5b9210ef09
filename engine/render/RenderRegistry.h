#pragma once

#include <cstdint>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;

// What the desktop renderer draws each frame, kept up to date by the components themselves
// (activation, enabling, destruction), so that nothing searches the scene: every enabled mesh
// renderer, camera and light on an active object, in the order they were listed (a component
// switched off and on again moves to the end).
//
// The lists returned are dense and stay valid until the next component is listed or unlisted;
// do not change the scene while walking them. Walking and toggling allocate nothing once the
// lists have grown to their working size.
class RenderRegistry {
public:
    static const std::vector<MeshRenderer*>& MeshRenderers();
    static const std::vector<Camera*>& Cameras();
    static const std::vector<Light*>& Lights();
    // Bumped whenever any list changes.
    static uint64_t version();

    // Called by the components when they start or stop being drawn.
    static void Add(MeshRenderer* r);
    static void Remove(MeshRenderer* r);
    static void Add(Camera* c);
    static void Remove(Camera* c);
    static void Add(Light* l);
    static void Remove(Light* l);

private:
    template <typename T>
    struct List;
    template <typename T>
    static List<T>& ListOf();
};

}  // namespace engine
