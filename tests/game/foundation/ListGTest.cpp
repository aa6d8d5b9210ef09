/*
 * Exercises ListG, a doubly linked list whose links live in the members themselves, since each
 * listed class derives from ListNodeG of itself. The fixture makes four unlisted components per
 * test, and AddAll links the ones a test names. Forward follows the links from the head and
 * Backward from the tail, so a removal that mends just one direction shows up. SelfListing keeps
 * one list for the whole process, which is why its test empties it at the end.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/core/MonoBehaviour.h"
#include "engine/core/Reflect.h"
#include "game/foundation/ListG.h"
#include "game/foundation/ListNodeG.h"
#include "support/HeadlessFixture.h"

namespace listtest {

using namespace engine;
using game::ListG;
using game::ListNodeG;

class Member : public MonoBehaviour, public ListNodeG<Member> {};

// Joins a list while enabled, as traffic and pickups do.
class SelfListing : public MonoBehaviour, public ListNodeG<SelfListing> {
public:
    // Built on the first call and kept until the process ends, so members left in it would carry
    // over into later tests.
    static ListG<SelfListing>& Live() {
        static ListG<SelfListing> list;
        return list;
    }
    void OnEnable() override { Live().Add(this); }
    void OnDisable() override { Live().Remove(this); }
};

TR_REGISTER_TYPE(Member, MonoBehaviour) {}
TR_REGISTER_TYPE(SelfListing, MonoBehaviour) {}

class ListGTest : public testsupport::HeadlessTest {
protected:
    ListGTest() {
        for (const char* n : {"A", "B", "C", "D"}) members.push_back(Make(n)->AddComponent<Member>());
    }
    // 'C' - 'A' gives index 2. Only the letters A to D are valid, as the index is not checked.
    Member* M(char name) { return members[static_cast<size_t>(name - 'A')]; }
    void AddAll(const std::string& names) {
        for (char c : names) list.Add(M(c));
    }
    // The walk from the head, and the walk back from the tail, as names.
    static std::string Forward(const ListG<Member>& l) {
        std::string out;
        for (Member* m : l) out += m->name();
        return out;
    }
    static std::string Backward(const ListG<Member>& l) {
        std::string out;
        for (Member* m = l.Tail(); m; m = m->Previous()) out += m->name();
        return out;
    }

    // Plain pointers: once a test destroys a member's object, its entry here must no longer be
    // dereferenced.
    std::vector<Member*> members;
    ListG<Member> list;
};

TEST_F(ListGTest, RemovalsKeepBothDirectionsConsistent) {
    struct Case {
        std::string removed;
        std::string remaining;
    };
    // Middle, head and tail alone, then orders that leave one member or none. In "BA" the second
    // removal takes a head whose neighbour has changed from B to C.
    const Case cases[] = {{"B", "AC"}, {"A", "BC"}, {"C", "AB"}, {"BA", "C"}, {"BC", "A"}, {"ABC", ""}, {"CBA", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed);
        AddAll("ABC");
        for (char r : c.removed) {
            EXPECT_TRUE(list.Remove(M(r)));
            // A removed member must not keep pointing into the list it left.
            EXPECT_EQ(M(r)->Previous(), nullptr);
            EXPECT_EQ(M(r)->Next(), nullptr);
        }
        EXPECT_EQ(list.Count(), static_cast<int>(c.remaining.size()));
        EXPECT_EQ(Forward(list), c.remaining);
        EXPECT_EQ(Backward(list), std::string(c.remaining.rbegin(), c.remaining.rend()));
        if (c.remaining.empty()) {
            EXPECT_EQ(list.Head(), nullptr);
            EXPECT_EQ(list.Tail(), nullptr);
        } else {
            EXPECT_EQ(list.Head(), M(c.remaining.front()));
            EXPECT_EQ(list.Tail(), M(c.remaining.back()));
            EXPECT_EQ(list.Head()->Previous(), nullptr);
            EXPECT_EQ(list.Tail()->Next(), nullptr);
        }
        list.Clear();
    }
}

TEST_F(ListGTest, RemovingAnOutsiderFailsAndChangesNothing) {
    AddAll("ABC");
    EXPECT_FALSE(list.Remove(M('D')));
    EXPECT_FALSE(list.Remove(nullptr));
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Forward(list), "ABC");
    EXPECT_EQ(Backward(list), "CBA");
    EXPECT_TRUE(list.Contains(M('B')));
    EXPECT_FALSE(list.Contains(M('D')));
}

TEST_F(ListGTest, WalkStopsAtAMemberDestroyedWithoutLeaving) {
    AddAll("ABC");
    // Member has no OnDisable, so B stays linked. The walk ends there, which puts C out of reach
    // of Contains although it is alive and still the tail.
    Object::DestroyImmediate(M('B')->gameObject());
    EXPECT_EQ(Forward(list), "A");
    EXPECT_FALSE(list.Contains(M('C')));
    int visited = 0;
    list.ForEach([&](Member*) { ++visited; });
    EXPECT_EQ(visited, 1);
    EXPECT_EQ(list.Tail(), M('C')) << "the tail itself is still alive";
}

TEST_F(ListGTest, AddingAfterADestroyedTailNeverTouchesIt) {
    AddAll("AB");
    Object::DestroyImmediate(M('B')->gameObject());
    list.Add(M('C'));
    EXPECT_EQ(list.Tail(), M('C'));
    // The destroyed B still counts: A, B and C make 3.
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(Forward(list), "A") << "the walk still stops at the destroyed member";
}

TEST_F(ListGTest, AMemberMayLeaveWhileItIsVisited) {
    AddAll("ABC");
    std::string visited;
    list.ForEach([&](Member* m) {
        visited += m->name();
        // Remove clears the links of m, so ForEach can reach C only if it took the next member
        // before calling back.
        if (m == M('B')) list.Remove(m);
    });
    EXPECT_EQ(visited, "ABC");
    EXPECT_EQ(Forward(list), "AC");
}

TEST_F(ListGTest, ClearUnlinksEveryMemberAndTheListCanBeRefilled) {
    AddAll("ABC");
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Head(), nullptr);
    for (char c : std::string("ABC")) {
        EXPECT_EQ(M(c)->Previous(), nullptr);
        EXPECT_EQ(M(c)->Next(), nullptr);
    }
    AddAll("CA");
    EXPECT_EQ(Forward(list), "CA");
    EXPECT_EQ(Backward(list), "AC");
}

TEST_F(ListGTest, CopyToWritesInOrderAndNeverPastTheArray) {
    AddAll("ABC");
    std::array<Member*, 4> wide{};
    list.CopyTo(wide, 1);
    EXPECT_EQ(wide, (std::array<Member*, 4>{nullptr, M('A'), M('B'), M('C')}));
    std::array<Member*, 3> narrow{};
    // The span covers two of the three slots, so from index 1 there is room for A alone and the
    // last slot must stay null.
    list.CopyTo(std::span<Member*>(narrow.data(), 2), 1);
    EXPECT_EQ(narrow, (std::array<Member*, 3>{nullptr, M('A'), nullptr}));
}

TEST_F(ListGTest, MembersJoinWhenEnabledAndLeaveWhenDisabledOrDestroyed) {
    ListG<SelfListing>& live = SelfListing::Live();
    std::vector<GameObject*> cars;
    for (const char* n : {"Car0", "Car1", "Car2"}) {
        cars.push_back(Make(n));
        cars.back()->AddComponent<SelfListing>();
    }
    EXPECT_EQ(live.Count(), 3);
    cars[1]->SetActive(false);
    EXPECT_EQ(live.Count(), 2);
    Object::Destroy(cars[0]);
    // Destroy is given a frame to take effect before the list is read.
    Frames(1);
    std::vector<std::string> names;
    for (SelfListing* s : live) names.push_back(s->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Car2"}));
    cars[1]->SetActive(true);
    cars[1]->GetComponent<SelfListing>()->SetEnabled(false);
    // Leaving and rejoining puts Car1 at the tail once, not twice.
    cars[1]->GetComponent<SelfListing>()->SetEnabled(true);
    names.clear();
    for (SelfListing* s : live) names.push_back(s->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Car2", "Car1"}));
    live.Clear();
}

}  // namespace listtest
