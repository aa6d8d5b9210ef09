#pragma once

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/content/AssetPaths.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "game/race/Configurations.h"
#include "game/race/PlayerMovement.h"
#include "game/track/EndlessBlock.h"
#include "game/track/EndlessBlockLink.h"
#include "game/track/EndlessPlayer.h"
#include "game/track/Mark.h"

namespace tracktest {

using engine::GameObject;
using engine::Vector3;
using game::EndlessBlock;
using game::EndlessBlockLink;
using game::Mark;

constexpr float ROAD_WIDTH = 17.0f;  // five lanes of 3.375 m and a margin

// Builds block templates in the template library, the way authored blocks are shaped: tokens
// chained along +z, the entry link at the block's origin and an exit link where each road ends.
class BlockFactory {
public:
    explicit BlockFactory(engine::Scene& library) : _library(library) {}

    GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local) {
        GameObject* go = GameObject::Create(name, &_library);
        go->transform()->SetParent(parent->transform(), false);
        go->transform()->SetLocalPosition(local);
        return go;
    }

    Mark* Token(GameObject* block, const std::string& name, const Vector3& local, float length,
                game::MarkType type = game::MarkType::Rect, float arcAngle = 0.0f, float curveDir = 1.0f) {
        Mark* m = Child(block, name, local)->AddComponent<Mark>();
        m->type = type;
        m->lengthOrRadius = length;
        m->width = ROAD_WIDTH;
        m->arcAngle = arcAngle;
        m->curveDir = curveDir;
        return m;
    }

    static void Chain(Mark* from, Mark* to) {
        from->nextLinks.emplace_back(to);
        to->prevLinks.emplace_back(from);
    }

    static std::vector<EndlessBlock::Layer> EasyLayer() {
        EndlessBlock::Layer l;
        l.name = "Easy";
        l.diffMin = 0;
        return {l};
    }

    EndlessBlock* Root(const std::string& name, EndlessBlock::Frequency frequency, EndlessBlock::CacheSize cache) {
        GameObject* root = GameObject::Create(name, &_library);
        root->SetActive(false);
        EndlessBlock* block = root->AddComponent<EndlessBlock>();
        block->frequency = frequency;
        block->cacheSize = cache;
        block->layers = EasyLayer();
        return block;
    }

    EndlessBlockLink* Link(EndlessBlock* block, const std::string& name, const Vector3& local) {
        EndlessBlockLink* link = Child(block->gameObject(), name, local)->AddComponent<EndlessBlockLink>();
        block->links.emplace_back(link);
        return link;
    }

    // `tokens` equal straight tokens over `length` metres; the entry link, then one exit link.
    EndlessBlock* Straight(const std::string& name, float length = 50.0f, int tokens = 2,
                           EndlessBlock::Frequency frequency = EndlessBlock::Frequency::Lowest,
                           EndlessBlock::CacheSize cache = EndlessBlock::CacheSize::Big) {
        EndlessBlock* block = Root(name, frequency, cache);
        Link(block, "In", Vector3(0, 0, 0));
        Mark* previous = nullptr;
        const float step = length / static_cast<float>(tokens);
        for (int i = 0; i < tokens; ++i) {
            Mark* m = Token(block->gameObject(), name + "_T" + std::to_string(i),
                            Vector3(0, 0, step * static_cast<float>(i)), step);
            if (previous) Chain(previous, m);
            else block->firstToken = m;
            previous = m;
        }
        Link(block, "Out", Vector3(0, 0, length));
        return block;
    }

    // A stem of `stem` metres that splits into two parallel exit roads of `exit` metres, 10 m to
    // the left and to the right; exit 0 is the left one. Exit tokens are named <name>_A0, <name>_B0.
    EndlessBlock* Fork(const std::string& name, float stem = 20.0f, float exit = 30.0f) {
        EndlessBlock* block = Root(name, EndlessBlock::Frequency::Lowest, EndlessBlock::CacheSize::Small);
        Link(block, "In", Vector3(0, 0, 0));
        Mark* s = Token(block->gameObject(), name + "_S", Vector3(0, 0, 0), stem);
        Mark* a = Token(block->gameObject(), name + "_A0", Vector3(-10, 0, stem), exit);
        Mark* b = Token(block->gameObject(), name + "_B0", Vector3(10, 0, stem), exit);
        Chain(s, a);
        Chain(s, b);
        block->firstToken = s;
        Link(block, "OutA", Vector3(-10, 0, stem + exit))->firstBranchToken = a;
        Link(block, "OutB", Vector3(10, 0, stem + exit))->firstBranchToken = b;
        return block;
    }

private:
    engine::Scene& _library;
};

// The player car: tagged and named "Player", with its runner and its movement.
inline GameObject* MakePlayer() {
    GameObject* car = GameObject::Create("Player");
    car->SetTag("Player");
    car->AddComponent<game::EndlessPlayer>();
    car->AddComponent<game::PlayerMovement>();
    return car;
}

// Points the assets folder at an empty temporary folder while it lives, so that no shipped
// configuration is read.
class TempAssets {
public:
    explicit TempAssets(const std::string& tag) : _previous(engine::AssetPaths::Root()) {
        _root = std::filesystem::temp_directory_path() /
                ("tr-" + tag + "-" + std::to_string(::getpid()) + "-" +
                 std::to_string(reinterpret_cast<uintptr_t>(this)));
        std::filesystem::remove_all(_root);
        std::filesystem::create_directories(_root);
        engine::AssetPaths::SetRoot(_root);
        game::Configurations::Reload();
    }
    ~TempAssets() {
        engine::AssetPaths::SetRoot(_previous);
        game::Configurations::Reload();
        std::error_code ec;
        std::filesystem::remove_all(_root, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    const std::filesystem::path& Root() const { return _root; }

private:
    std::filesystem::path _previous;
    std::filesystem::path _root;
};

}  // namespace tracktest
