/*
 * Feeds pointer input to an EventSystem and checks which UI objects hear of it and in which order.
 * The tests build a canvas with the fixture's helpers, feed presses, moves, releases and leaves,
 * and then have the queued input routed by Process or by running a frame. Buttons and probes write
 * what they receive to the shared journal. Take returns that journal and empties it, so an
 * expectation covers just what happened since the previous Take.
 */
#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "support/AllocationCounter.h"

using namespace engine;

namespace uitest {
namespace {

using Strings = std::vector<std::string>;

class PointerRoutingTest : public UiTest {
protected:
    // Runs after the UiTest constructor has cleared the journal, so es is set before a test body
    // starts.
    PointerRoutingTest() { MakeEventSystem(); }
};

// One variation on two overlapping buttons: setup changes the fresh hierarchy before the click,
// and expected is the whole journal after it. An empty expected list means that neither button was
// clicked, so the press was swallowed and did not fall through to A.
struct OverlapCase {
    const char* name;
    std::function<void(GameObject* canvas, Button* a, Button* b)> setup;
    Strings expected;
};

// A spans 100 to 300 on both axes and B spans 200 to 400, so the click at (250, 250) lies in both
// and the journal tells which one took it. The cases separate two effects. Switching off B's
// image, its raycast flag or its group's blocking opens the way to A, while switching off the
// button's own behaviour leaves the image in place, which still covers A.
TEST_F(PointerRoutingTest, APressGoesToTheTopmostTargetThatTakesThePointer) {
    const OverlapCase cases[] = {
        {"the later sibling is drawn on top", [](GameObject*, Button*, Button*) {}, {"B.Clicked"}},
        {"a top button that is not interactable swallows the press",
         [](GameObject*, Button*, Button* b) { b->SetInteractable(false); },
         {}},
        {"an inactive top button is skipped",
         [](GameObject*, Button*, Button* b) { b->gameObject()->SetActive(false); },
         {"A.Clicked"}},
        {"an image that is no raycast target lets the pointer through",
         [](GameObject*, Button*, Button* b) { b->GetComponent<Image>()->raycastTarget = false; },
         {"A.Clicked"}},
        {"a disabled image is not there",
         [](GameObject*, Button*, Button* b) { b->GetComponent<Image>()->SetEnabled(false); },
         {"A.Clicked"}},
        {"a disabled button still covers what is below",
         [](GameObject*, Button*, Button* b) { b->SetEnabled(false); },
         {}},
        {"a group that does not block lets the pointer through",
         [](GameObject*, Button*, Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         {"A.Clicked"}},
        {"a group that is not interactable switches the button off",
         [](GameObject*, Button*, Button* b) { b->gameObject()->AddComponent<CanvasGroup>()->interactable = false; },
         {}},
        {"a disabled group changes nothing",
         [](GameObject*, Button*, Button* b) {
             // The settings would let the pointer through to A if the group counted. B still gets
             // the click because the group itself is disabled.
             auto* g = b->gameObject()->AddComponent<CanvasGroup>();
             g->blocksRaycasts = false;
             g->SetEnabled(false);
         },
         {"B.Clicked"}},
        {"a blocking group on the parent of both still lets the top one have it",
         [](GameObject* canvas, Button*, Button*) { canvas->AddComponent<CanvasGroup>(); },
         {"B.Clicked"}},
        {"moving the top button first in the hierarchy puts it below",
         [](GameObject*, Button*, Button* b) { b->transform()->SetSiblingIndex(0); },
         {"A.Clicked"}},
        {"a nested canvas that sorts higher lifts what it holds",
         [](GameObject*, Button* a, Button*) {
             // The root canvas keeps sorting order 0, so the order 1 of this nested canvas lifts A
             // above its later sibling B.
             auto* c = a->gameObject()->AddComponent<Canvas>();
             c->overrideSorting = true;
             c->sortingOrder = 1;
         },
         {"A.Clicked"}},
    };
    // Each case builds its own canvas and destroys it at once afterwards, so that neither a
    // changed setting nor a leftover button can take the click of the next case.
    for (const OverlapCase& c : cases) {
        GameObject* canvas = MakeCanvas("Canvas");
        Button* a = MakeButton("A", canvas, 100, 100, 200, 200);
        Button* b = MakeButton("B", canvas, 200, 200, 200, 200);
        c.setup(canvas, a, b);
        Click({250, 250});
        EXPECT_EQ(Take(), c.expected) << c.name;
        // Outside the overlap A alone is there, unless the case switched A off.
        runtime().DestroyImmediate(canvas);
    }
}

// Both buttons fill the same box on separate canvases, so the canvases alone decide who gets the
// click.
TEST_F(PointerRoutingTest, AHigherSortingCanvasIsOnTopWhateverItsOrder) {
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    MakeButton("A", top, 100, 100, 200, 200);
    MakeButton("B", bottom, 100, 100, 200, 200);
    Click({150, 150});
    EXPECT_EQ(Take(), Strings{"A.Clicked"});
    // Order -1 is now below Bottom's 0, which shows that a change of order after the canvas was
    // built counts for the next click.
    top->GetComponent<Canvas>()->sortingOrder = -1;
    Click({150, 150});
    EXPECT_EQ(Take(), Strings{"B.Clicked"});
    // A is still on the lower canvas, but disabling the upper one takes B out of the routing
    // altogether.
    bottom->GetComponent<Canvas>()->SetEnabled(false);
    Click({150, 150});
    EXPECT_EQ(Take(), Strings{"A.Clicked"});
}

// One piece of input in a scripted gesture. The position is ignored for Leave, since PointerLeave
// takes just the pointer id.
struct Step {
    enum Kind { Down, Move, Up, Leave } kind;
    Vector2 at;
};

// P1 covers x 100 to 200 and P2 covers x 300 to 400, so p1 and p2 fall on different probes and
// empty falls on neither. P2 stays silent when a press from P1 is released over it, because it
// never got the press. In the out-and-back case the pointer travels 200 px and the click still
// counts, as no object here handles drags.
TEST_F(PointerRoutingTest, AClickNeedsTheReleaseOverTheObjectThatTookThePress) {
    const Vector2 p1{150, 150}, p2{350, 150}, empty{700, 500};
    struct Case {
        const char* name;
        std::vector<Step> steps;
        Strings expected;
    };
    const Case cases[] = {
        {"down and up on it", {{Step::Down, p1}, {Step::Up, p1}}, {"P1.Down", "P1.Click"}},
        {"released over another", {{Step::Down, p1}, {Step::Up, p2}}, {"P1.Down"}},
        {"out and back before the release",
         {{Step::Down, p1}, {Step::Move, p2}, {Step::Move, p1}, {Step::Up, p1}},
         {"P1.Down", "P1.Click"}},
        {"pressed on nothing, released on it", {{Step::Down, empty}, {Step::Up, p1}}, {}},
        {"the pointer goes away while held", {{Step::Down, p1}, {Step::Leave, {}}}, {"P1.Down"}},
    };
    GameObject* canvas = MakeCanvas("Canvas");
    MakeImage("P1", canvas, 100, 100, 100, 100)->AddComponent<ClickProbe>();
    MakeImage("P2", canvas, 300, 100, 100, 100)->AddComponent<ClickProbe>();
    for (const Case& c : cases) {
        // The steps are just queued here, so a whole gesture is routed in order by the single
        // Process after the loop.
        for (const Step& s : c.steps) {
            if (s.kind == Step::Down) es->PointerDown(0, s.at);
            if (s.kind == Step::Move) es->PointerMove(0, s.at);
            if (s.kind == Step::Up) es->PointerUp(0, s.at);
            if (s.kind == Step::Leave) es->PointerLeave(0);
        }
        es->Process();
        // Ends the pointer's stay before the next case, which reuses pointer 0 on the same two
        // probes. Since this comes before Take, the check also proves that leaving adds no late
        // click.
        es->PointerLeave(0);
        es->Process();
        EXPECT_EQ(Take(), c.expected) << c.name;
    }
}

// Pad starts at (100, 100), and Icon at (10, 10) inside it covers 110 to 160. Deep covers 110 to
// 130, so the click at (115, 115) always hits Deep, which handles nothing. The event climbs from
// there to the first enabled handler and stops: once Icon has a probe, Pad hears nothing.
TEST_F(PointerRoutingTest, EventsBubbleToTheNearestObjectThatHandlesThem) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = MakeImage("Pad", canvas, 100, 100, 300, 300);
    pad->AddComponent<ClickProbe>();
    GameObject* icon = MakeImage("Icon", pad, 10, 10, 50, 50);
    MakeImage("Deep", icon, 0, 0, 20, 20);
    Click({115, 115});
    EXPECT_EQ(Take(), (Strings{"Pad.Down", "Pad.Click"}));
    icon->AddComponent<ClickProbe>();
    Click({115, 115});
    EXPECT_EQ(Take(), (Strings{"Icon.Down", "Icon.Click"}));
    icon->GetComponent<ClickProbe>()->SetEnabled(false);
    Click({115, 115});
    EXPECT_EQ(Take(), (Strings{"Pad.Down", "Pad.Click"})) << "a disabled handler is passed over";
}

// The probe adds up the delta of each Drag event, which shows both when the drag starts and how
// much movement it reports.
TEST_F(PointerRoutingTest, ADragBeginsPastTheThresholdAndReportsItsMovement) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* probe = MakeImage("Knob", canvas, 100, 100, 100, 100)->AddComponent<PointerProbe>();
    es->PointerDown(0, {150, 150});
    es->PointerMove(0, {155, 150});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"Knob.Enter", "Knob.Down"})) << "5 px is no drag yet";
    // The pointer is now 20 px from the press, which is past the threshold. The delta is 170 - 155
    // = 15, measured from the previous move and not from the press, so the 5 px moved before the
    // drag began are not reported.
    es->PointerMove(0, {170, 150});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"Knob.BeginDrag", "Knob.Drag"}));
    EXPECT_EQ(probe->dragged, Vector2(15, 0)) << "the first drag carries the last movement only";
    // This move adds (10, 10) to the earlier (15, 0), giving (25, 10). The release at the same
    // spot brings no further Drag. The click still arrives because the object that was pressed is
    // also the one being dragged, and EndDrag comes last.
    es->PointerMove(0, {180, 160});
    es->PointerUp(0, {180, 160});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"Knob.Drag", "Knob.Up", "Knob.Click", "Knob.EndDrag"}));
    EXPECT_EQ(probe->dragged, Vector2(25, 10));
}

// Row covers y 100 to 150 inside List and takes the press at (200, 120), so List gets no Down. The
// 30 px move then starts a drag that Row does not handle and List does. The press is taken from
// Row, which is why the journal has no Row.Clicked. List.Enter comes from the first Process, as
// Take is called once at the end.
TEST_F(PointerRoutingTest, ADragTakenByAParentCancelsThePressOfTheRowBelow) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* list = MakeImage("List", canvas, 100, 100, 400, 400);
    list->AddComponent<PointerProbe>();
    Button* row = MakeButton("Row", list, 0, 0, 400, 50);
    es->PointerDown(0, {200, 120});
    es->Process();
    EXPECT_EQ(row->currentSelectionState(), SelectionState::Pressed);
    es->PointerMove(0, {200, 150});
    es->PointerUp(0, {200, 150});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"List.Enter", "List.BeginDrag", "List.Drag", "List.EndDrag"}));
    EXPECT_NE(row->currentSelectionState(), SelectionState::Pressed) << "the row got its pointer-up";
}

// Enter and Exit are reported from the innermost object outwards. Going from C1 to C2 leaves Panel
// silent, because it is a parent of both and stays hovered throughout.
TEST_F(PointerRoutingTest, EnterAndExitReachEachObjectBetweenTheTargetAndWhatWasAlreadyHovered) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = MakeImage("Panel", canvas, 0, 0, 400, 400);
    panel->AddComponent<PointerProbe>();
    GameObject* c1 = MakeImage("C1", panel, 0, 0, 100, 100);
    c1->AddComponent<PointerProbe>();
    GameObject* c2 = MakeImage("C2", panel, 200, 0, 100, 100);
    c2->AddComponent<PointerProbe>();

    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {50, 50});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"C1.Enter", "Panel.Enter"}));
    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {250, 50});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"C1.Exit", "C2.Enter"}));
    // This point is inside Panel but outside both children, so C2 alone is left.
    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {350, 350});
    es->Process();
    EXPECT_EQ(Take(), Strings{"C2.Exit"});
    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {600, 600});
    es->Process();
    EXPECT_EQ(Take(), Strings{"Panel.Exit"});

    // The UI moving under a pointer that stays still.
    es->PointerMove(EventSystem::MOUSE_POINTER_ID, {50, 50});
    es->Process();
    Take();
    // The pointer now rests on Panel, which was hovered already, so there is no new Enter either.
    c1->SetActive(false);
    es->Process();
    EXPECT_EQ(Take(), Strings{}) << "an inactive object hears nothing";
    // C2 moves to where C1 was and now covers (50, 50). Process looks again at what lies under the
    // pointer even though no new input was fed.
    c2->GetComponent<RectTransform>()->SetAnchoredPosition({0, 0});
    es->Process();
    EXPECT_EQ(Take(), Strings{"C2.Enter"});
    es->PointerLeave(EventSystem::MOUSE_POINTER_ID);
    es->Process();
    EXPECT_EQ(Take(), (Strings{"C2.Exit", "Panel.Exit"}));
}

// Each pointer id keeps its own press. The three rounds cover two pointers on two buttons, a
// release over the button that another pointer holds, and two pointers on one button.
TEST_F(PointerRoutingTest, SeveralPointersAreRoutedEachOnItsOwn) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas, 100, 100, 100, 100);
    MakeButton("B", canvas, 400, 100, 100, 100);
    es->PointerDown(1, {150, 150});
    es->PointerDown(2, {450, 150});
    es->PointerUp(1, {150, 150});
    es->PointerUp(2, {450, 150});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"A.Clicked", "B.Clicked"}));

    // Pointer 2 presses and releases on B and earns the one click. Pointer 1 also lets go over B,
    // but its press belongs to A, so it adds nothing for either button.
    es->PointerDown(1, {150, 150});
    es->PointerDown(2, {450, 150});
    es->PointerUp(1, {450, 150});
    es->PointerUp(2, {450, 150});
    es->Process();
    EXPECT_EQ(Take(), Strings{"B.Clicked"}) << "pointer 1 pressed A and let go over B";

    // Both pointers press A, and each release gives a click of its own. The button must stay
    // Pressed until the last of them lets go. Neither pointer has left by then, and the button
    // ends up Highlighted.
    es->PointerDown(1, {150, 150});
    es->PointerDown(2, {160, 160});
    es->PointerUp(1, {150, 150});
    es->Process();
    EXPECT_EQ(a->currentSelectionState(), SelectionState::Pressed) << "one finger still holds it";
    es->PointerUp(2, {160, 160});
    es->Process();
    EXPECT_EQ(Take(), (Strings{"A.Clicked", "A.Clicked"}));
    EXPECT_EQ(a->currentSelectionState(), SelectionState::Highlighted);
}

// Panel covers x 100 to 300 and Ghost covers x 500 to 700, but Ghost is no raycast target. The
// answers are read after Process, which brings them up to date with the fed input. Without an
// argument the query covers all pointers, with an id just that one.
TEST_F(PointerRoutingTest, IsPointerOverGameObjectTellsWhetherAnyOrOnePointerIsOverTheUi) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeImage("Panel", canvas, 100, 100, 200, 200);
    MakeImage("Ghost", canvas, 500, 100, 200, 200)->GetComponent<Image>()->raycastTarget = false;
    const int mouse = EventSystem::MOUSE_POINTER_ID;
    EXPECT_FALSE(es->IsPointerOverGameObject());
    es->PointerMove(mouse, {150, 150});
    es->Process();
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_TRUE(es->IsPointerOverGameObject(mouse));
    es->PointerMove(mouse, {600, 150});
    es->Process();
    EXPECT_FALSE(es->IsPointerOverGameObject()) << "an image that takes no pointer is not UI to it";
    // The mouse still rests over Ghost, so the general answer is true on account of pointer 3
    // alone.
    es->PointerDown(3, {120, 120});
    es->Process();
    EXPECT_TRUE(es->IsPointerOverGameObject());
    EXPECT_FALSE(es->IsPointerOverGameObject(mouse));
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    es->PointerUp(3, {120, 120});
    es->PointerLeave(3);
    es->Process();
    EXPECT_FALSE(es->IsPointerOverGameObject());
    EXPECT_FALSE(es->IsPointerOverGameObject(3));
}

// The empty journal before Frames shows that feeding input calls no handler by itself. The click
// appears after one frame although the test does not call Process.
TEST_F(PointerRoutingTest, InputFedDuringAFrameIsRoutedByTheEventSystemsUpdate) {
    GameObject* canvas = MakeCanvas("Canvas");
    MakeButton("A", canvas, 100, 100, 100, 100);
    es->PointerDown(0, {150, 150});
    es->PointerUp(0, {150, 150});
    EXPECT_EQ(Take(), Strings{});
    Frames(1);
    EXPECT_EQ(Take(), Strings{"A.Clicked"});
    EXPECT_EQ(EventSystem::current(), es);
}

// Covers handlers that destroy the pressed button or the event system while Process is still
// running.
TEST_F(PointerRoutingTest, HandlersThatDestroyWhatIsBeingRoutedStopTheRoutingCleanly) {
    GameObject* canvas = MakeCanvas("Canvas");
    Button* a = MakeButton("A", canvas, 100, 100, 100, 100);
    // MakeButton's own listener was added first, so A.Clicked is journaled before this one
    // destroys the button. The listener after it must not run, or its text would show up in the
    // journal.
    a->onClick.AddListener([this, a] { runtime().DestroyImmediate(a->gameObject()); });
    a->onClick.AddListener([] { Journal().push_back("after the button went"); });
    Click({150, 150});
    EXPECT_EQ(Take(), Strings{"A.Clicked"});

    Button* b = MakeButton("B", canvas, 100, 100, 100, 100);
    // The listener reads es when it runs, so it destroys whichever event system the fixture holds
    // at that time, including the new one made below. After such a click es must not be used until
    // MakeEventSystem sets it again.
    b->onClick.AddListener([this] { runtime().DestroyImmediate(es->gameObject()); });
    es->PointerDown(0, {150, 150});
    es->PointerUp(0, {150, 150});
    // This second press is still queued when the click destroys the event system, and it has to be
    // dropped with it.
    es->PointerDown(0, {150, 150});
    es->Process();
    EXPECT_EQ(Take(), Strings{"B.Clicked"});
    EXPECT_EQ(EventSystem::current(), nullptr);

    MakeEventSystem();
    Click({150, 150});
    EXPECT_EQ(Take(), (Strings{"B.Clicked"})) << "a new event system carries on";
}

// The mouse crosses a row of buttons while pointer 5 moves along a panel, so hover changes keep
// happening during the measured frames.
TEST_F(PointerRoutingTest, SteadyRoutingAllocatesNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    for (int i = 0; i < 20; ++i) MakeButton("B" + std::to_string(i), canvas, 50.0f * i, 100, 40, 40);
    GameObject* panel = MakeImage("Panel", canvas, 0, 300, 1280, 300);
    panel->AddComponent<PointerProbe>();
    auto sweep = [this](int frame) {
        // Buttons are 40 wide and 50 apart, so the steps hit both buttons and gaps: frame 3 gives
        // x = 111 on B2, and frame 4 gives 148, between B2 and B3.
        float x = static_cast<float>((frame * 37) % 1000);
        es->PointerMove(EventSystem::MOUSE_POINTER_ID, {x, 120});
        es->PointerMove(5, {x, 400});
        es->Process();
    };
    // The warm-up lets buffers grow to their working size. The measured sweep repeats the same
    // positions, so it should need no more room.
    for (int i = 0; i < 60; ++i) sweep(i);
    Journal().clear();
    // Room is reserved before counting starts, so that the test's own journal entries do not count
    // as allocations. Take must not be called in between, since it moves the reserved storage
    // away.
    Journal().reserve(4096);
    testsupport::AllocationScope scope;
    for (int i = 0; i < 60; ++i) sweep(i);
    EXPECT_EQ(scope.Count(), 0u);
}

}  // namespace
}  // namespace uitest
