/*
 * Makes the test components, a plain record and four art generators known to the engine under the
 * names that the test JSON uses, and holds the journal and counter that tests share. Each field is
 * listed with the key its JSON value is read from, so a member without such a line here cannot be
 * set from content.
 */
#include "ContentTestComponents.h"

#include "engine/content/ArtRegistry.h"
#include "engine/core/Reflect.h"

namespace contenttest {

std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
}

// Handed out by reference so that a test can zero it. The count lives as long as the process and
// carries over from one test to the next.
int& QuadGenerations() {
    static int n = 0;
    return n;
}

using engine::MonoBehaviour;

TR_REGISTER_TYPE(ContentTracker, MonoBehaviour) { t.Field("id", &ContentTracker::id); }

TR_REGISTER_RECORD(ContentRecord) {
    t.Field("weight", &ContentRecord::weight);
    t.Field("link", &ContentRecord::link);
}

TR_REGISTER_TYPE(ContentProbe, MonoBehaviour) {
    t.Field("count", &ContentProbe::count);
    t.Field("speed", &ContentProbe::speed);
    t.Field("label", &ContentProbe::label);
    t.Field("flag", &ContentProbe::flag);
    t.Field("offset", &ContentProbe::offset);
    t.Field("tint", &ContentProbe::tint);
    t.Field("target", &ContentProbe::target);
    t.Field("peer", &ContentProbe::peer);
    t.Field("anchor", &ContentProbe::anchor);
    t.Field("tracker", &ContentProbe::tracker);
    t.Field("targets", &ContentProbe::targets);
    t.Field("prefab", &ContentProbe::prefab);
    t.Field("mesh", &ContentProbe::mesh);
    t.Field("config", &ContentProbe::config);
    t.Field("record", &ContentProbe::record);
    t.Field("records", &ContentProbe::records);
}

// Four corners and two triangles that share the diagonal from corner 0 to corner 2.
TR_REGISTER_ART(TestQuad, "test_quad") {
    ++QuadGenerations();
    auto mesh = std::make_unique<engine::Mesh>("test_quad");
    mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    return mesh;
}

TR_REGISTER_ART(AvatarPic, "avatar_pic") { return std::make_unique<engine::Mesh>("avatar_pic"); }
TR_REGISTER_ART(AvatarGenerated, "avatars/b_generated") { return std::make_unique<engine::Mesh>("b_generated"); }
// Returns null on purpose: a known generator that makes nothing must give another message than an
// unknown name.
TR_REGISTER_ART(Nothing, "test_nothing") { return nullptr; }

}  // namespace contenttest
