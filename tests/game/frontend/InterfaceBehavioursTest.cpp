#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/frontend/DisableAnim.h"
#include "game/frontend/HeightAndWidthMatcher.h"
#include "support/HeadlessFixture.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

class InterfaceBehavioursTest : public testsupport::HeadlessTest {};

TEST_F(InterfaceBehavioursTest, AMatchedImageTakesItsParentsHeightAsWidthOnceKeepingItsAspect) {
    GameObject* parent = Make("Bar");
    parent->AddComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 60.0f));
    GameObject* icon = Make("Icon", parent);
    auto* rect = icon->AddComponent<RectTransform>();
    rect->SetSizeDelta(Vector2(40.0f, 20.0f));
    auto* image = icon->AddComponent<engine::Image>();
    auto* matcher = parent->AddComponent<game::HeightAndWidthMatcher>();
    Frames(1);  // no image yet: nothing happens
    EXPECT_EQ(rect->rect().width, 40.0f);
    matcher->_image = image;
    Frames(1);
    EXPECT_FLOAT_EQ(rect->rect().width, 60.0f);
    EXPECT_FLOAT_EQ(rect->rect().height, 30.0f);
    // Once only: a later change of the parent is left alone.
    parent->GetComponent<RectTransform>()->SetSizeDelta(Vector2(300.0f, 100.0f));
    Frames(2);
    EXPECT_FLOAT_EQ(rect->rect().width, 60.0f);
}

TEST_F(InterfaceBehavioursTest, TheEndOfAnAnimationHidesItsObject) {
    for (const char* event : {"EndAnim", "EndAnimMission"}) {
        GameObject* banner = Make(event);
        banner->AddComponent<game::DisableAnim>();
        banner->SendMessage(engine::MessageId(event));  // as the animator sends its events
        EXPECT_FALSE(banner->activeSelf()) << event;
    }
}

}  // namespace
