#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/core/TypeRegistry.h"
#include "support/HeadlessFixture.h"

// Walks every registered type of the program (engine, game and content art are all linked in).
namespace {

using engine::FieldInfo;
using engine::FieldRole;
using engine::TypeInfo;

// Collects what a read reports; references are left unresolved.
class QuietContext final : public engine::FieldReadContext {
public:
    void Error(std::string_view what) override { errors.emplace_back(what); }
    void PushPointer(std::string_view) override {}
    void PopPointer() override {}
    void DeferReference(const nlohmann::json&, std::function<std::string(engine::Object*)>) override {}
    std::vector<std::string> errors;
};

// Values of every kind a field can hold, tried in turn until one is taken and changes the field.
const nlohmann::json& Candidates() {
    static const nlohmann::json values = nlohmann::json::parse(R"([
        true, false, 7, 3, 2.5, "changed", [1.5, 2.5], [1.5, 2.5, 3.5], [0.25, 0.5, 0.75, 1.0],
        "#336699", [4, 5, 6], [true, false], ["a", "b"], [[1.5, 2.5, 3.5]], [0.5, 0.25, 0.125, 0.0625, 2.0]
    ])");
    return values;
}

// Sets `f` of `c` to a value other than its default; false when no candidate fits the field.
bool SetToNonDefault(const FieldInfo& f, engine::Component* c) {
    const std::string before = f.Describe(c);
    for (const nlohmann::json& value : Candidates()) {
        QuietContext ctx;
        if (f.Read(c, value, ctx) && ctx.errors.empty() && f.Describe(c) != before) return true;
    }
    return false;
}

// Scalars and texts always have a candidate that changes them.
bool IsPlainValue(const std::string& described) {
    static const std::regex plain(R"(^(true|false|-?[0-9][0-9.e+-]*|-?inf|nan|".*")$)");
    return std::regex_match(described, plain);
}

std::vector<const TypeInfo*> ComponentTypes() {
    std::vector<const TypeInfo*> out;
    for (const TypeInfo* t : engine::TypeRegistry::All())
        if (t->factory) out.push_back(t);
    return out;
}

class RegisteredFieldsTest : public testsupport::HeadlessTest {};

TEST_F(RegisteredFieldsTest, EveryFieldOfEveryComponentTypeSurvivesInstantiate) {
    const std::vector<const TypeInfo*> types = ComponentTypes();
    ASSERT_FALSE(types.empty());
    for (const TypeInfo* type : types) {
        SCOPED_TRACE(type->name);
        engine::GameObject* go = Make("Original " + type->name);
        go->SetActive(false);  // nothing wakes: only the fields are under test
        engine::Component* c = go->AddComponent(*type);
        ASSERT_NE(c, nullptr);
        type->ForEachField([&](const FieldInfo& f) {
            const bool plain = IsPlainValue(f.Describe(c));
            const bool changed = SetToNonDefault(f, c);
            if (plain) {
                EXPECT_TRUE(changed) << f.Name() << " could not be given another value";
            }
        });

        engine::GameObject* copy = runtime().Instantiate(*go);
        ASSERT_NE(copy, nullptr);
        engine::Component* copied = nullptr;
        for (const auto& candidate : copy->Components())
            if (candidate->Type() == type) copied = candidate.get();
        ASSERT_NE(copied, nullptr);
        type->ForEachField([&](const FieldInfo& f) {
            EXPECT_EQ(f.Describe(copied), f.Describe(c)) << f.Name() << (f.IsState() ? " (state)" : "");
        });
    }
}

TEST_F(RegisteredFieldsTest, ContentCannotSetAnyRunTimeStateField) {
    int stateFields = 0;
    for (const TypeInfo* type : ComponentTypes()) {
        engine::GameObject* go = Make("Target " + type->name);
        go->SetActive(false);
        engine::Component* c = go->AddComponent(*type);
        ASSERT_NE(c, nullptr);
        type->ForEachField(FieldRole::State, [&](const FieldInfo& f) {
            ++stateFields;
            const std::string before = f.Describe(c);
            for (const nlohmann::json& value : Candidates()) {
                QuietContext ctx;
                EXPECT_FALSE(type->ReadContentField(c, f.Name(), value, ctx)) << type->name << "." << f.Name();
                ASSERT_EQ(ctx.errors.size(), 1u) << type->name << "." << f.Name();
                EXPECT_EQ(ctx.errors[0], "'" + f.Name() + "' of " + type->name +
                                             " is run-time state and cannot be set from content");
            }
            EXPECT_EQ(f.Describe(c), before) << type->name << "." << f.Name() << " was changed";
        });
    }
    // The race's own state is registered as such, so the walk above is not empty.
    const TypeInfo* player = engine::TypeRegistry::Find("PlayerMovement");
    ASSERT_NE(player, nullptr);
    const FieldInfo* firstFrame = player->FindField("firstFrame");
    ASSERT_NE(firstFrame, nullptr);
    EXPECT_EQ(firstFrame->Role(), FieldRole::State);
    EXPECT_EQ(player->FindField("maxSpeedMax")->Role(), FieldRole::Authored);
    EXPECT_GT(stateFields, 0);
}

}  // namespace
