/*
 * Merges the meshes of still renderers below a root into fewer, larger meshes, each drawn from a
 * new child of that root. Combine drives it: Collect walks the hierarchy and sorts the drawable
 * parts into groups, groups of one are dropped, and Build makes a mesh for each group unless the
 * caller's Batches already holds a matching set. The new renderers borrow raw mesh pointers from
 * Batches, which therefore has to outlive them. The source renderers are marked as batched at the
 * end, and a later Collect passes over them.
 */
#include "engine/render/StaticBatcher.h"

#include <cstdlib>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/StateHashExcluded.h"
#include "engine/core/Transform.h"
#include "engine/render/BlobShadowSize.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

namespace engine {

namespace {

// Borrowed pointers, used only while one Combine runs; toRoot takes the mesh's vertices into the
// root's space.
struct Part {
    MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 toRoot;
};

// The fields from material to receiveShadows are the key that parts must share. The vertex total
// sizes the buffers in Build and helps Combine recognise a set it made before.
struct Group {
    const Material* material;
    int layer;
    int32_t sortingOrder;
    ShadowCastingMode shadows;
    bool receiveShadows;
    std::vector<Part> parts;
    int vertices = 0;
};

// Scripts move, animate and switch their objects; a collider or a tag is how the game finds a
// pickup to switch off when the car takes it.
bool OnlyDrawn(const GameObject& go) {
    if (!go.CompareTag("Untagged")) return false;
    for (const auto& c : go.Components()) {
        const Component* p = c.get();
        // The casts also let through types derived from these three.
        if (!dynamic_cast<const Transform*>(p) && !dynamic_cast<const MeshFilter*>(p) && !dynamic_cast<const MeshRenderer*>(p))
            return false;
    }
    return true;
}

// Drawn in the opaque queues, in any order: blended surfaces sort among themselves.
bool DrawsOpaque(const Material& m) {
    // Queue and shader name must both pass. "Transparent" counts anywhere in the name, the other
    // words only at its start.
    if (m.renderQueue() >= Material::QUEUE_ALPHA_TEST) return false;
    const std::string_view shader = m.shader();
    return shader.find("Transparent") == std::string_view::npos && !shader.starts_with("Particles") &&
           !shader.starts_with("Sprites") && !shader.starts_with("UI") && !shader.starts_with("Skybox");
}

Bounds BoundsOf(const Mesh& mesh, const Matrix4x4& toRoot) {
    // Starts from a real vertex, not the origin: a mesh spanning x 10 to 12 would otherwise get a
    // box from 0 to 12. front() needs at least one vertex, so Collect calls this only after its
    // mesh checks.
    Bounds b(toRoot.MultiplyPoint3x4(mesh.vertices.front()), Vector3::zero());
    for (const Vector3& v : mesh.vertices) b.Encapsulate(toRoot.MultiplyPoint3x4(v));
    return b;
}

// Walks below `go`, whose chain up to the root holds only static parts.
void Collect(GameObject& go, const Matrix4x4& toRoot, std::vector<Group>& groups) {
    // The root arrives here without the activeSelf and OnlyDrawn tests, which are applied to
    // children only.
    if (MeshRenderer* r = go.GetComponent<MeshRenderer>()) {
        const Mesh* mesh = r->mesh();
        const Material* material = r->materialCount() == 1 ? r->sharedMaterial() : nullptr;
        // The order matters: the null checks guard the dereferences after them, and BoundsOf comes
        // last because it walks every vertex. It is skipped altogether when the renderer casts no
        // shadow.
        if (r->enabled() && !r->inBatch() && mesh && material && DrawsOpaque(*material) && mesh->triangleCount() > 0 &&
            mesh->IsValid() && r->shadowCastingMode != ShadowCastingMode::ShadowsOnly &&
            (r->shadowCastingMode == ShadowCastingMode::Off || !BlobShadowSize::MayFit(BoundsOf(*mesh, toRoot)))) {
            Group* group = nullptr;
            for (Group& g : groups)
                if (g.material == material && g.layer == go.layer() && g.sortingOrder == r->sortingOrder &&
                    g.shadows == r->shadowCastingMode && g.receiveShadows == r->receiveShadows)
                    group = &g;
            // The pointer is fetched again after push_back, since growing the vector may move the
            // groups.
            if (!group) {
                groups.push_back(Group{material, go.layer(), r->sortingOrder, r->shadowCastingMode, r->receiveShadows, {}});
                group = &groups.back();
            }
            group->parts.push_back(Part{r, mesh, toRoot});
            group->vertices += mesh->vertexCount();
        }
    }
    for (Transform* child : go.transform()->Children()) {
        GameObject& c = *child->gameObject();
        // Skipping a child skips everything below it too.
        if (!c.activeSelf() || !OnlyDrawn(c)) continue;
        const Transform& t = *child;
        // The parent's matrix goes on the left. With no rotation or scale, a child at z 10 holding
        // a grandchild at z 5 puts the latter at z 15. The root's own transform never enters, so
        // the results stay in its local space.
        Collect(c, toRoot * Matrix4x4::TRS(t.localPosition(), t.localRotation(), t.localScale()), groups);
    }
}

// Inverse transpose of the 3x3 part: normals stay at right angles to their surfaces under any
// scale. Its sign follows the determinant's, which tells a mirroring transform.
float NormalMatrix(const Matrix4x4& m, float out[3][3]) {
    // These are the cofactors, not divided by the determinant: the caller normalises anyway, and a
    // flattening scale then causes no division by zero. For scale (2, 1, 1) they are the diagonal
    // (1, 2, 2), so normal (1, 1, 0) becomes (1, 2, 0), still at right angles to the surface
    // direction (1, -1, 0), which became (2, -1, 0).
    const float c[3][3] = {
        {m(1, 1) * m(2, 2) - m(1, 2) * m(2, 1), m(1, 2) * m(2, 0) - m(1, 0) * m(2, 2), m(1, 0) * m(2, 1) - m(1, 1) * m(2, 0)},
        {m(0, 2) * m(2, 1) - m(0, 1) * m(2, 2), m(0, 0) * m(2, 2) - m(0, 2) * m(2, 0), m(0, 1) * m(2, 0) - m(0, 0) * m(2, 1)},
        {m(0, 1) * m(1, 2) - m(0, 2) * m(1, 1), m(0, 2) * m(1, 0) - m(0, 0) * m(1, 2), m(0, 0) * m(1, 1) - m(0, 1) * m(1, 0)},
    };
    const float det = m(0, 0) * c[0][0] + m(0, 1) * c[0][1] + m(0, 2) * c[0][2];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k) out[r][k] = c[r][k];
    return det;
}

// Takes two passes over the parts: the first learns which optional channels and how many indices
// are needed, the second appends the data.
std::unique_ptr<Mesh> Build(const Group& group, const std::string& name) {
    auto out = std::make_unique<Mesh>(name);
    const auto n = static_cast<size_t>(group.vertices);
    out->vertices.reserve(n);
    out->normals.reserve(n);
    // If one part has a channel, the others must be padded, so that entry i of each filled channel
    // belongs to vertex i.
    bool anyUv = false, anyUv2 = false, anyColors = false;
    size_t indices = 0;
    for (const Part& p : group.parts) {
        anyUv |= !p.mesh->uv.empty();
        anyUv2 |= !p.mesh->uv2.empty();
        anyColors |= !p.mesh->colors.empty();
        indices += p.mesh->triangles.size();
    }
    out->triangles.reserve(indices);
    for (const Part& p : group.parts) {
        const Mesh& m = *p.mesh;
        // Read before this part's vertices go in: after a first part of 4 vertices, the second
        // part's index 0 becomes 4.
        const auto base = static_cast<int32_t>(out->vertices.size());
        // A part without normals is lit as the renderer would light it on its own.
        Mesh lit;
        const std::vector<Vector3>* normals = &m.normals;
        if (m.normals.empty()) {
            // Works on a copy, because the source mesh is const here.
            lit.vertices = m.vertices;
            lit.triangles = m.triangles;
            lit.RecalculateNormals();
            normals = &lit.normals;
        }
        float nm[3][3];
        const bool mirrored = NormalMatrix(p.toRoot, nm) < 0.0f;
        const bool identity = p.toRoot == Matrix4x4::identity();
        for (size_t i = 0; i < m.vertices.size(); ++i) {
            const Vector3& v = m.vertices[i];
            const Vector3& nn = (*normals)[i];
            if (identity) {
                out->vertices.push_back(v);
                out->normals.push_back(nn);
                continue;
            }
            out->vertices.push_back(p.toRoot.MultiplyPoint3x4(v));
            Vector3 t(nm[0][0] * nn.x + nm[0][1] * nn.y + nm[0][2] * nn.z,
                      nm[1][0] * nn.x + nm[1][1] * nn.y + nm[1][2] * nn.z,
                      nm[2][0] * nn.x + nm[2][1] * nn.y + nm[2][2] * nn.z);
            // Makes up for the determinant left out above. Under scale (-1, 1, 1) the cofactors
            // keep normal (1, 0, 0) as it is, and the negation turns it into (-1, 0, 0).
            if (mirrored) t = -t;
            // A zero vector has no direction to normalise, so up stands in.
            out->normals.push_back(t.sqrMagnitude() > 0.0f ? t.normalized() : Vector3::up());
        }
        if (anyUv) {
            // This part's vertices are already in, so resizing to their count pads exactly this
            // part.
            if (m.uv.empty()) out->uv.resize(out->vertices.size());
            else out->uv.insert(out->uv.end(), m.uv.begin(), m.uv.end());
        }
        if (anyUv2) {
            if (m.uv2.empty()) out->uv2.resize(out->vertices.size());
            else out->uv2.insert(out->uv2.end(), m.uv2.begin(), m.uv2.end());
        }
        if (anyColors) {
            if (m.colors.empty()) out->colors.resize(out->vertices.size(), Color(1, 1, 1, 1));
            else out->colors.insert(out->colors.end(), m.colors.begin(), m.colors.end());
        }
        // A mirroring transform turns the winding over; the combined mesh is drawn unmirrored.
        for (size_t t = 0; t + 2 < m.triangles.size(); t += 3) {
            out->triangles.push_back(base + m.triangles[t]);
            // With base 4, triangle 0, 1, 2 becomes 4, 5, 6, or 4, 6, 5 when mirrored.
            out->triangles.push_back(base + m.triangles[t + (mirrored ? 2 : 1)]);
            out->triangles.push_back(base + m.triangles[t + (mirrored ? 1 : 2)]);
        }
    }
    out->isReadable = false;
    out->RecalculateBounds();
    return out;
}

}  // namespace

StaticBatcher::Result StaticBatcher::Combine(GameObject& root, Batches& batches) {
    Result result;
    std::vector<Group> groups;
    Collect(root, Matrix4x4::identity(), groups);
    // Has to come before the comparison below, as the stored entries hold only groups of two or
    // more.
    std::erase_if(groups, [](const Group& g) { return g.parts.size() < 2; });

    // Copies of one hierarchy group alike; anything else gets meshes of its own.
    bool reuse = batches._entries.size() == groups.size();
    for (size_t i = 0; reuse && i < groups.size(); ++i) {
        const Batches::Entry& e = batches._entries[i];
        // Entries are compared position by position, which works because Collect visits copies in
        // the same order. Where the parts sit is not compared, so one Batches must serve copies of
        // a single hierarchy.
        reuse = e.material == groups[i].material && e.parts == static_cast<int>(groups[i].parts.size()) &&
                e.vertices == groups[i].vertices && e.mesh;
    }
    if (!reuse) {
        // Moved aside rather than freed, since batches made earlier still point at these meshes.
        for (Batches::Entry& e : batches._entries) batches._retired.push_back(std::move(e.mesh));
        batches._entries.clear();
        for (const Group& g : groups) {
            batches._entries.push_back(Batches::Entry{g.material, static_cast<int>(g.parts.size()), g.vertices,
                                                      Build(g, root.name() + " static batch")});
            ++result.meshesMade;
        }
    }

    for (size_t i = 0; i < groups.size(); ++i) {
        const Group& g = groups[i];
        GameObject* batch = GameObject::Create("Static batch", root.scene());
        // This extra component also makes OnlyDrawn reject the batch object, so a later Combine
        // does not merge it again.
        batch->AddComponent<StateHashExcluded>();
        batch->SetLayer(g.layer);
        // The mesh is already in the root's space, so the batch must have no offset of its own.
        batch->transform()->SetParent(root.transform(), false);
        batch->AddComponent<MeshFilter>()->SetSharedMesh(batches._entries[i].mesh.get());
        MeshRenderer* r = batch->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(const_cast<Material*>(g.material));
        r->sortingOrder = g.sortingOrder;
        r->shadowCastingMode = g.shadows;
        r->receiveShadows = g.receiveShadows;
        r->lightmapIndex = g.parts.front().renderer->lightmapIndex;
        for (const Part& p : g.parts) p.renderer->SetInBatch(true);
        ++result.batches;
        result.combined += static_cast<int>(g.parts.size());
    }
    return result;
}

bool StaticBatcher::Enabled() {
    // Read once, at the first call; later changes to the environment go unseen. The match is
    // exact, so "OFF" leaves batching on.
    static const bool enabled = [] {
        const char* env = std::getenv("TR_STATIC_BATCHING");
        const std::string_view value = env ? env : "";
        return value != "0" && value != "off";
    }();
    return enabled;
}

}  // namespace engine
