/*
 * Checks the template library: a template is loaded on first request, kept by the runtime in a
 * scene of its own and never woken, while copies made from it live in the ordinary scenes. The
 * tests compare pointers to tell a shared object from a copy. They also cover templates that refer
 * to themselves or to each other, and a second runtime with a library of its own.
 */
#include <gtest/gtest.h>

#include "ContentFixture.h"
#include "engine/content/ContentLibrary.h"
#include "engine/content/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace contenttest {
namespace {

using engine::ContentLibrary;
using engine::GameObject;

class TemplateTest : public ContentTest {};

TEST_F(TemplateTest, LoadsOnceIntoTheLibraryWithItsReferences) {
    GameObject* car = ContentLibrary::Template("Car");
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(ContentLibrary::Template("Car"), car);
    // Resources finds the template by its bare name and gives the same object as the library.
    EXPECT_EQ(engine::Resources::Load<GameObject>("Car"), car);
    EXPECT_EQ(car->scene(), &runtime().Library());
    EXPECT_EQ(car->name(), "Car");  // the file's name when the object has none
    EXPECT_EQ(car->tag(), "Traffic");
    EXPECT_TRUE(car->activeSelf());  // its own flag, for the copies
    EXPECT_FALSE(car->activeInHierarchy());

    auto* probe = car->GetComponent<ContentProbe>();
    ASSERT_NE(probe, nullptr);
    // This wheel is a child inside Car, while the template Wheel requested below is a separate
    // tree, so the two pointers must differ.
    GameObject* wheel = car->transform()->Find("Body/Wheel")->gameObject();
    EXPECT_EQ(probe->target.Get(), wheel);
    EXPECT_EQ(probe->anchor.Get(), car->transform()->Find("Body"));
    EXPECT_EQ(probe->tracker.Get(), car->GetComponent<ContentTracker>());
    GameObject* wheelTemplate = ContentLibrary::Template("Wheel");
    EXPECT_EQ(probe->prefab.Get(), wheelTemplate);
    EXPECT_NE(wheelTemplate, wheel);
    // Car and Wheel: two roots in the library, nothing else.
    EXPECT_EQ(runtime().Library().RootObjects().size(), 2u);
}

TEST_F(TemplateTest, TheLibraryNeverWakes) {
    GameObject* car = ContentLibrary::Template("Car");
    ASSERT_NE(car, nullptr);
    // Several frames, so that a late Awake or Start would show up in the journal too.
    Frames(5);
    EXPECT_TRUE(Journal().empty()) << ::testing::PrintToString(Journal());
    EXPECT_FALSE(car->GetComponent<ContentProbe>()->HasAwoken());
    // Searches by name or tag pass over the library; otherwise game code could get hold of a
    // template instead of a live object.
    EXPECT_EQ(GameObject::Find("Car"), nullptr);
    EXPECT_EQ(GameObject::FindWithTag("Traffic"), nullptr);
}

TEST_F(TemplateTest, InstantiateMakesAnIndependentLiveCopy) {
    GameObject* car = ContentLibrary::Template("Car");
    ASSERT_NE(car, nullptr);
    GameObject* copy = runtime().Instantiate(*car);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->IsTemplate());
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Car(Clone).Awake", "Car(Clone).OnEnable",
                                                   "Car(Clone).Tracker.Awake", "Car(Clone).Tracker.OnEnable"}));

    auto* original = car->GetComponent<ContentProbe>();
    auto* probe = copy->GetComponent<ContentProbe>();
    // References inside the copied tree lead to the copies; those outside it stay.
    EXPECT_EQ(probe->target.Get(), copy->transform()->Find("Body/Wheel")->gameObject());
    // The tracker sits on the copied object, so the reference moves to the copy. The prefab lies
    // outside the copied tree and the mesh is an asset, so both stay shared.
    EXPECT_EQ(probe->tracker.Get(), copy->GetComponent<ContentTracker>());
    EXPECT_EQ(probe->prefab.Get(), ContentLibrary::Template("Wheel"));
    EXPECT_EQ(probe->mesh.Get(), original->mesh.Get());
    EXPECT_FLOAT_EQ(probe->speed, 80.0f);

    // Changes a field and a child's position on the copy, to show that neither is shared with the
    // template.
    probe->speed = 5.0f;
    copy->transform()->Find("Body")->SetLocalPosition({1, 2, 3});
    EXPECT_FLOAT_EQ(original->speed, 80.0f);
    EXPECT_FLOAT_EQ(car->transform()->Find("Body")->localPosition().x, 0.0f);
    // Destroying the copy must leave the template and its inner references untouched.
    runtime().DestroyImmediate(copy);
    EXPECT_EQ(ContentLibrary::Template("Car"), car);
    EXPECT_EQ(original->target.Get(), car->transform()->Find("Body/Wheel")->gameObject());
}

TEST_F(TemplateTest, ATemplateMayReferToItself) {
    GameObject* looper = ContentLibrary::Template("Looper");
    ASSERT_NE(looper, nullptr);
    auto* probe = looper->GetComponent<ContentProbe>();
    // The template must already be findable while its own fields are being read; otherwise
    // resolving this reference would start loading it again without end.
    EXPECT_EQ(probe->prefab.Get(), looper);
    EXPECT_EQ(probe->peer.Get(), probe);
}

TEST_F(TemplateTest, TemplatesThatNameEachOtherLoadOnce) {
    TempAssets& assets = UseTempAssets();
    assets.Write("templates/A.json",
                 R"({"components": [{"type": "ContentProbe", "fields": {"prefab": {"asset": "B"}}}]})");
    assets.Write("templates/B.json",
                 R"({"components": [{"type": "ContentProbe", "fields": {"prefab": {"asset": "A"}}}]})");
    // Loading A needs B, and B needs A, which is still being loaded. The second request must
    // return the unfinished A rather than build another.
    GameObject* a = ContentLibrary::Template("A");
    ASSERT_NE(a, nullptr);
    GameObject* b = a->GetComponent<ContentProbe>()->prefab.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->name(), "B");
    EXPECT_EQ(b->GetComponent<ContentProbe>()->prefab.Get(), a);
    EXPECT_EQ(ContentLibrary::Template("B"), b);
    // One object for each file; a second copy made on the way round the circle would raise the
    // count.
    EXPECT_EQ(runtime().Library().ObjectCount(), 2u);
}

TEST_F(TemplateTest, ANewRuntimeLoadsItsOwnCopy) {
    GameObject* first = ContentLibrary::Template("Wheel");
    ASSERT_NE(first, nullptr);
    engine::Handle<GameObject> firstHandle(first);
    {
        // From here on the library lookup uses this runtime, so Wheel is loaded again into its
        // library.
        engine::Runtime second;
        GameObject* other = ContentLibrary::Template("Wheel");
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, first);
        EXPECT_EQ(other->scene(), &second.Library());
    }
    // The second runtime ended with the block and took its own templates along, but not those of
    // the first.
    EXPECT_TRUE(firstHandle);
}

}  // namespace
}  // namespace contenttest
