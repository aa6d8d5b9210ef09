/*
 * Registers the test components, their record and a few art generators under the names that
 * content refers to, and holds the journal and counter shared by the tests.
 */
#include "ContentTestComponents.h"

#include "engine/content/ArtRegistry.h"
#include "engine/core/Reflect.h"

namespace contenttest {

// Lives for the whole process, so a test that compares it exactly must clear older entries first.
std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

int& QuadGenerations() {
    static int n = 0;
    return n;
}

using engine::MonoBehaviour;

TR_REGISTER_TYPE(ContentTracker, MonoBehaviour) { TR_FIELD(id); }

TR_REGISTER_RECORD(ContentRecord) {
    TR_FIELD(weight);
    TR_FIELD(link);
    // Content that names a TR_STATE member gets an error, unlike one registered with TR_FIELD.
    TR_STATE(uses);
}

TR_REGISTER_TYPE(ContentProbe, MonoBehaviour) {
    TR_FIELD(count);
    TR_STATE(frames);
    TR_FIELD(speed);
    TR_FIELD(label);
    TR_FIELD(flag);
    TR_FIELD(offset);
    TR_FIELD(tint);
    TR_FIELD(target);
    TR_FIELD(peer);
    TR_FIELD(anchor);
    TR_FIELD(tracker);
    TR_FIELD(targets);
    TR_FIELD(prefab);
    TR_FIELD(mesh);
    TR_FIELD(config);
    TR_FIELD(record);
    TR_FIELD(records);
}

TR_REGISTER_ART(TestQuad, "test_quad") {
    // Counts real runs, which tells a cached mesh from a new one.
    ++QuadGenerations();
    auto mesh = std::make_unique<engine::Mesh>("test_quad");
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

TR_REGISTER_ART(AvatarPic, "avatar_pic") { return std::make_unique<engine::Mesh>("avatar_pic"); }
TR_REGISTER_ART(AvatarGenerated, "avatars/b_generated") { return std::make_unique<engine::Mesh>("b_generated"); }
// A known name that yields null, reported differently from an unknown name.
TR_REGISTER_ART(Nothing, "test_nothing") { return nullptr; }

}  // namespace contenttest
