#include <gtest/gtest.h>

#include <string>

#include "engine/core/TypeRegistry.h"
#include "game/foundation/GameMessages.h"

namespace {

// Handlers are registered during static initialisation, from other files than this one: the
// ids they hold must be the ones the header hands out, not ids made before the names existed.
TEST(GameMessagesTest, HandlersRegisteredAtStartUpHoldTheHeadersIds) {
    int handlers = 0;
    for (const engine::TypeInfo* type : engine::TypeRegistry::All()) {
        for (const auto& [id, fn] : type->handlers) {
            ++handlers;
            EXPECT_TRUE(id.IsValid()) << type->name;
            EXPECT_FALSE(id.Name().empty()) << type->name;
            EXPECT_EQ(engine::MessageId(id.Name()), id) << type->name << " " << id.Name();
        }
    }
    EXPECT_GT(handlers, 0);

    const engine::TypeInfo* spawner = engine::TypeRegistry::Find("SpawnManager");
    ASSERT_NE(spawner, nullptr);
    EXPECT_NE(spawner->FindHandler(game::msg::OnStartGame), nullptr);
    EXPECT_NE(spawner->FindHandler(game::msg::OnGameover), nullptr);
    EXPECT_EQ(spawner->FindHandler(game::msg::ActivateShadow), nullptr);
}

TEST(GameMessagesTest, EachNameInternsToOneId) {
    const struct {
        const engine::MessageId& id;
        const char* name;
    } cases[] = {
        {game::msg::OnGameover, "OnGameover"},
        {game::msg::OnStartGame, "OnStartGame"},
        {game::msg::ActivateShadow, "ActivateShadow"},
        {game::msg::Spawn, "Spawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.id.Name(), c.name);
        EXPECT_EQ(engine::MessageId(c.name), c.id);
    }
    EXPECT_NE(game::msg::OnGameover, game::msg::OnStartGame);
}

}  // namespace
