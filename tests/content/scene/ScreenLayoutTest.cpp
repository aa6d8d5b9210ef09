// Every screen of the front end laid out on windows of five shapes: each widget stays on screen,
// each text fits its box, and no two buttons or texts cover each other unless one holds the
// other. Text widths are estimated from the font's typical glyph widths, with a margin.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/frontend/GameSettings.h"
#include "game/frontend/SettingsPage.h"
#include "game/frontend/UIManager.h"
#include "game/multi/MapPageMult.h"
#include "game/race/GamePlay.h"
#include "game/race/PlayerMovement.h"
#include "game/replay/ReplayWatch.h"
#include "tests/content/scene/GameSceneFixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::UiTestDriver;
using namespace scenetest;

struct ScreenSize {
    int w, h;
};
// Two 16:9 windows, two 4:3 ones and an upright 2:3. The first is also the size the tests go back
// to after a round.
constexpr ScreenSize SIZES[] = {{1280, 720}, {1920, 1080}, {800, 600}, {1024, 768}, {600, 900}};

// DejaVu Sans advance widths in ems, rounded up; bold is wider.
float GlyphEms(char c, bool bold) {
    // Stands for whatever the tests below do not name, such as other punctuation or the lead byte
    // of an accented letter.
    float w = 0.62f;
    if (c >= 'A' && c <= 'Z') w = 0.72f;
    else if (c >= 'a' && c <= 'z') w = 0.6f;
    else if (c >= '0' && c <= '9') w = 0.64f;
    else if (c == ' ') w = 0.32f;
    // A fresh "if" and not another "else", so that it overrides the width just chosen: 'i' first
    // gets 0.6 as a small letter and then drops to 0.4.
    if (c == 'I' || c == 'i' || c == 'l' || c == 'j' || c == 't' || c == 'f' || c == 'r') w = 0.4f;
    else if (c == '.' || c == ',' || c == ':' || c == '!' || c == '\'') w = 0.36f;
    return bold ? w * 1.1f : w;
}

// Adds up the glyph widths of one line, in pixels when the size is in pixels. "Go 5" at 20 is
// (0.72 + 0.6 + 0.32 + 0.64) * 20 = 45.6, or about 50.2 in bold. UTF-8 continuation bytes, those
// of the form 10xxxxxx, are skipped, so an accented letter counts once.
float EstimatedWidth(const std::string& line, float size, bool bold) {
    float w = 0.0f;
    for (char c : line)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) w += GlyphEms(c, bold) * size;  // one per code point
    return w;
}

// The full path from the scene root, built by putting each parent's name in front, so that a
// failure message tells apart widgets with the same name.
std::string LayoutPathOf(const GameObject* go) {
    std::string path = go->name();
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        path = t->gameObject()->name() + "/" + path;
    return path;
}

// Strictly above: an object is not above itself, as the walk begins at its parent.
bool IsAbove(const GameObject* ancestor, const GameObject* go) {
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// The selectable that holds the object (itself included), or none.
const engine::Selectable* HoldingSelectable(const GameObject* go) {
    // The walk begins at the object itself and the nearest one wins, so a button gives itself, and
    // its label and price both give that button.
    for (const engine::Transform* t = go->transform(); t; t = t->parent())
        if (auto* s = t->gameObject()->GetComponent<engine::Selectable>()) return s;
    return nullptr;
}

// The box of the nearest clipping ancestor, when there is one.
std::optional<Rect> ClipOf(const GameObject* go) {
    // Begins at the parent, as a mask clips what is below it. The first mask with a RectTransform
    // decides; masks further up are not combined with it.
    for (const engine::Transform* t = go->transform()->parent(); t; t = t->parent())
        if (t->gameObject()->GetComponent<engine::RectMask2D>())
            if (auto* rt = t->gameObject()->GetComponent<engine::RectTransform>()) return rt->screenRect();
    return std::nullopt;
}

// Tests open a screen and hand its root paths to EachSize, which sets a window size, lets frames
// pass and calls CheckLayout; that gathers the shown widgets afresh through Widgets and checks
// them singly and in pairs. Boxes are in screen pixels with y growing upwards.
class ScreenLayoutTest : public GameSceneFixture {
protected:
    // A snapshot of one frame: the boxes go stale as soon as the window size changes or a panel
    // moves.
    struct Widget {
        const GameObject* go;
        Rect box;  // what shows of it
        bool text;
        Rect full;  // its whole box, for the text inside
    };

    // Shown buttons and texts below the roots.
    static std::vector<Widget> Widgets(const std::vector<std::string>& roots) {
        std::vector<Widget> out;
        // A std::function, because a lambda held by auto could not call itself by name to go down
        // the tree.
        std::function<void(const GameObject*)> walk = [&](const GameObject* go) {
            // Children of an inactive object are not active in the hierarchy either, so the whole
            // branch can be dropped.
            if (!go->activeInHierarchy()) return;
            auto* rt = go->GetComponent<engine::RectTransform>();
            const auto* text = go->GetComponent<engine::Text>();
            const bool button = go->GetComponent<engine::Selectable>() != nullptr;
            // What a scrolling list clips away is not on screen; what it shows must fit.
            const std::optional<Rect> clip = rt ? ClipOf(go) : std::nullopt;
            // Wholly outside the clip on at least one side, with half a pixel to spare: with a
            // clip ending at x = 500, a box that starts at 499.6 counts as hidden. When clip is
            // set, rt is known to exist, so it can be used here.
            const bool clipped = clip && (rt->screenRect().xMax() <= clip->x + 0.5f || rt->screenRect().x >= clip->xMax() - 0.5f ||
                                          rt->screenRect().yMax() <= clip->y + 0.5f || rt->screenRect().y >= clip->yMax() - 0.5f);
            if (rt && !clipped && ((text && text->enabled() && !text->text().empty()) || button)) {
                Rect box = rt->screenRect();
                if (clip) {
                    // The part common to both boxes: a row from y 380 to 440 in a list that ends
                    // at 400 keeps 20 pixels. Boxes that miss the clip were ruled out above, so
                    // the size cannot turn negative.
                    const float x0 = std::max(box.x, clip->x), y0 = std::max(box.y, clip->y);
                    const float x1 = std::min(box.xMax(), clip->xMax()), y1 = std::min(box.yMax(), clip->yMax());
                    box = Rect(x0, y0, x1 - x0, y1 - y0);
                }
                // The cut box serves the screen-edge and overlap checks, the whole one the text
                // fit; otherwise a row half scrolled away would seem to have text too tall for it.
                out.push_back({go, box, text != nullptr && !button, rt->screenRect()});
            }
            // Goes on below objects that are no widgets themselves, since plain panels hold most
            // of a screen's buttons.
            for (const engine::Transform* c : go->transform()->Children()) walk(c->gameObject());
        };
        // A root that is not found or not active adds nothing; CheckLayout fails if the whole list
        // comes out empty.
        for (const std::string& r : roots)
            if (const GameObject* root = UiTestDriver::Find(r)) walk(root);
        return out;
    }

    // Reads the boxes as they stand, so the window must already have the given size and have had
    // its frames to lay itself out.
    static void CheckLayout(const std::string& screen, const std::vector<std::string>& roots, ScreenSize size) {
        const std::string where = screen + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) + ": ";
        const std::vector<Widget> widgets = Widgets(roots);
        // A screen that never opened would otherwise pass, having nothing to check.
        ASSERT_FALSE(widgets.empty()) << where << "nothing shown";
        ASSERT_NE(UiTestDriver::Find<engine::Canvas>("Canvas"), nullptr);
        for (size_t i = 0; i < widgets.size(); ++i) {
            const Widget& a = widgets[i];
            const std::string name = LayoutPathOf(a.go);
            // Half a pixel is allowed on every edge, for boxes that the canvas scale puts between
            // two pixels.
            EXPECT_GE(a.box.x, -0.5f) << where << name;
            EXPECT_GE(a.box.y, -0.5f) << where << name;
            EXPECT_LE(a.box.xMax(), size.w + 0.5f) << where << name;
            EXPECT_LE(a.box.yMax(), size.h + 0.5f) << where << name;
            if (const auto* text = a.go->GetComponent<engine::Text>()) {
                // As the renderer sizes it: the canvas scale and any scale of the panels above.
                const float px = static_cast<float>(text->fontSize) * a.go->GetComponent<engine::RectTransform>()->screenScale().y;
                // Best-fit text picks its own size, so an estimate from fontSize would say nothing
                // about it.
                if (!text->resizeTextForBestFit) {
                    float widest = 0.0f;
                    int lines = 0;
                    size_t start = 0;
                    const std::string& s = text->text();
                    // "<=" so that the piece after the last line break counts too, even an empty
                    // one: "A" followed by a break makes two lines. An empty text makes one line.
                    while (start <= s.size()) {
                        // find gives npos when no break is left; min turns that into the end of
                        // the text.
                        const size_t end = std::min(s.find('\n', start), s.size());
                        const float w = EstimatedWidth(s.substr(start, end - start), px, text->bold());
                        const bool wraps = text->horizontalOverflow == engine::HorizontalWrapMode::Wrap;
                        // Wrapped text takes as many lines as its width fills: 250 pixels in a box
                        // of 100 make 3. An empty line still takes one, and so does each line of
                        // text that does not wrap.
                        lines += wraps && a.full.width > 0.0f ? std::max(1, static_cast<int>(std::ceil(w / a.full.width))) : 1;
                        // Wrapped text is capped at its box, so it cannot fail on width; what is
                        // too much shows up in the line count and fails on height instead.
                        widest = std::max(widest, wraps ? std::min(w, a.full.width) : w);
                        start = end + 1;
                    }
                    EXPECT_LE(widest, a.full.width + 1.0f) << where << name << " \"" << s << "\" is wider than its box";
                    // A line is taken as 1.15 times the font size: two lines at 20 pixels with a
                    // spacing of 1 need 46, which a box of 45 or more passes.
                    EXPECT_LE(static_cast<float>(lines) * px * 1.15f * text->lineSpacing, a.full.height + 1.0f)
                        << where << name << " \"" << s << "\" is taller than its box";
                }
            }
            // Starting after i compares each pair once and never a widget with itself.
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const Widget& b = widgets[j];
                // A label lies on its button by design, so a widget may cover one that holds it.
                if (IsAbove(a.go, b.go) || IsAbove(b.go, a.go)) continue;
                // Texts inside one button are its own label and price.
                const engine::Selectable* sa = HoldingSelectable(a.go);
                if (sa && sa == HoldingSelectable(b.go)) continue;
                // Two boxes are apart when a gap on either axis parts them; touching edges may
                // cross by half a pixel, so one ending at 200.4 is clear of one starting at 200.
                const bool apart = a.box.xMax() <= b.box.x + 0.5f || b.box.xMax() <= a.box.x + 0.5f ||
                                   a.box.yMax() <= b.box.y + 0.5f || b.box.yMax() <= a.box.y + 0.5f;
                EXPECT_TRUE(apart) << where << name << " overlaps " << LayoutPathOf(b.go);
            }
        }
    }

    // `frames`: what a screen that fits itself to the window takes to settle.
    void EachSize(const std::string& screen, const std::vector<std::string>& roots,
                  const std::vector<ScreenSize>& sizes = {std::begin(SIZES), std::end(SIZES)}, int frames = 1) {
        for (ScreenSize size : sizes) {
            engine::Screen::SetSize(size.w, size.h);
            Frames(frames);
            CheckLayout(screen, roots, size);
        }
        // Back to the usual size, with a frame to lay it out, so that the test's next presses meet
        // the same screen whichever size came last.
        engine::Screen::SetSize(1280, 720);
        Frames(1);
    }
};

TEST_F(ScreenLayoutTest, EveryMenuScreenFitsEveryWindowShape) {
    game::UIManager* ui = game::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    EachSize("landing", {std::string(LANDING), "Canvas/TopBar"});
    // Each screen is opened by pressing through from the one before, so the order of these steps
    // is the player's path: landing, garage, map, mode screen.
    ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "PlayButton")));
    Frames(2);
    EachSize("garage", {std::string(GARAGE), "Canvas/TopBar"});
    ASSERT_NO_FATAL_FAILURE(Press(Path(GARAGE, "GarageUI/NextButton")));
    Frames(2);
    EachSize("map", {"Canvas/MorePanels", "Canvas/TopBar"});
    ASSERT_NO_FATAL_FAILURE(Press("Canvas/MorePanels/SingleMap/Tiles/Tile0"));
    Frames(2);
    EachSize("mode screen", {"Canvas/MorePanels", "Canvas/TopBar"});
    ui->ShowPage(game::UIScreens::FirstLand);
    Frames(1);
    for (int popup = 0; popup < 2; ++popup) {
        ui->ShowPopup(popup, false);
        Frames(2);
        EachSize("pop-up " + std::to_string(popup), {std::string(POPUPS)});
    }
    ui->ShowPage(game::UIScreens::FirstLand);
    for (const char* page : {"Canvas/AchievementsPage", "Canvas/LeaderboardsPage"}) {
        // Switched on directly and checked with itself as the only root, so the landing screen
        // still showing beneath is not taken for an overlap.
        UiTestDriver::Find(page)->SetActive(true);
        Frames(2);
        EachSize(page, {page});
        UiTestDriver::Find(page)->SetActive(false);
    }
    NoErrorsLogged();
}

TEST_F(ScreenLayoutTest, TheBetRaceSettingsPrizeReelAndDailyBonusFitEveryWindowShape) {
    game::UIManager* ui = game::UIManager::Instance();
    ASSERT_NE(ui, nullptr);
    ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "BetRaceButton")));
    Frames(2);
    ASSERT_NO_FATAL_FAILURE(Press(Path(GARAGE, "GarageUI/NextButton")));
    Frames(2);
    auto* betMap = UiTestDriver::Find<game::MapPageMult>("Canvas/MorePanels/MultiMap");
    ASSERT_NE(betMap, nullptr);
    ASSERT_TRUE(betMap->gameObject()->activeInHierarchy());
    EachSize("bet map", {"Canvas/MorePanels", "Canvas/TopBar"});
    // Called on the page itself instead of pressing a tile; the assertion below makes sure that it
    // opened the match screen.
    betMap->BtnClickedPlayBuy(0);
    Frames(2);
    ASSERT_TRUE(Shown("Canvas/MultiModeUI"));
    EachSize("match screen", {"Canvas/MultiModeUI", "Canvas/TopBar"});
    ui->ShowPage(game::UIScreens::FirstLand);
    Frames(1);
    ASSERT_NO_FATAL_FAILURE(Press(Path(LANDING, "SettingsButton")));
    Frames(2);
    ASSERT_TRUE(Shown("Canvas/SettingsPage"));
    // Bounded by the enum's Count, so a tab added before it is checked too, provided its button
    // follows the Tab0, Tab1 naming.
    for (int tab = 0; tab < static_cast<int>(game::SettingsPage::Tab::Count); ++tab) {
        ASSERT_NO_FATAL_FAILURE(Press("Canvas/SettingsPage/Panel/Tab" + std::to_string(tab)));
        Frames(1);
        EachSize("settings tab " + std::to_string(tab), {"Canvas/SettingsPage"});
    }
    UiTestDriver::Find("Canvas/SettingsPage")->SetActive(false);
    ui->ShowPage(game::UIScreens::SpinUI);
    Frames(2);
    ASSERT_TRUE(Shown("Canvas/SpinUI"));
    // The reel's tiles run on past the window's edges under its covers.
    EachSize("prize reel",
             {"Canvas/SpinUI/Title", "Canvas/SpinUI/Subtitle", "Canvas/SpinUI/Tickets", "Canvas/SpinUI/Buttons",
              "Canvas/TopBar"});
    ui->ShowPage(game::UIScreens::FirstLand);
    UiTestDriver::Find("Canvas/DailyBonusPage")->SetActive(true);
    Frames(2);
    // This panel sizes itself a step a frame, so each window size gets 150 frames to settle
    // instead of one.
    EachSize("daily bonus", {"Canvas/DailyBonusPage"}, {std::begin(SIZES), std::end(SIZES)}, 150);
    NoErrorsLogged();
}

TEST_F(ScreenLayoutTest, TheDailyBonusPanelFitsItselfToTheScreenAtEveryUIScale) {
    constexpr const char* PAGE = "Canvas/DailyBonusPage";
    UiTestDriver::Find(PAGE)->SetActive(true);
    game::GameSettings& settings = game::GameSettings::Current();
    // A copy, not a reference: settings refers to the live object, which the loop changes, and the
    // copy is what puts it back at the end.
    const game::GameSettings kept = settings;
    for (const int32_t percent : {75, 100, 150}) {
        settings.uiScale = percent;
        game::GameSettings::Commit();  // as the settings page stores and applies it
        for (ScreenSize size : SIZES) {
            const std::string where = std::to_string(percent) + "% at " + std::to_string(size.w) + "x" +
                                      std::to_string(size.h) + ": ";
            engine::Screen::SetSize(size.w, size.h);
            Frames(150);  // a step a frame
            const auto* panel = UiTestDriver::Find<engine::RectTransform>(std::string(PAGE) + "/Panel");
            ASSERT_NE(panel, nullptr);
            const Rect box = panel->screenRect();
            // Turns canvas units into pixels for the margins below: at a scale of 1 in a 1280x720
            // window the panel's top may reach 650.
            const float scale = UiTestDriver::Find<engine::Canvas>("Canvas")->scaleFactor();
            EXPECT_GE(box.x, 0.0f) << where << "the panel lies on screen";
            EXPECT_LE(box.xMax(), static_cast<float>(size.w)) << where;
            EXPECT_GE(box.y, 0.0f) << where;
            // It keeps the top bar's row free above it, and reaches within a step of the limit on
            // one side.
            EXPECT_LE(box.yMax(), size.h - 70.0f * scale) << where;
            // What is left up to margins of 40 units at the right and 80 at the top. The panel
            // keeps its shape, so just one side has to come close: a panel 500 pixels high must be
            // within 10 of a limit. The 80 is stricter than the 70 tested above, so a last step
            // may overshoot slightly.
            const float roomX = size.w - 40.0f * scale - box.xMax(), roomY = size.h - 80.0f * scale - box.yMax();
            EXPECT_LE(std::min(roomX, roomY), box.height * 0.02f) << where << "it fills the space it has";
            Frames(1);
            // An exact comparison: a panel that kept growing and shrinking around its limit would
            // differ after one more frame.
            EXPECT_EQ(panel->screenRect(), box) << where << "and holds still";
            CheckLayout("daily bonus " + where, {PAGE}, size);
        }
    }
    settings = kept;
    game::GameSettings::Commit();
    // Shows that Commit carried the restored percentage through to the canvas, where 100 percent
    // is a scale of 1.
    EXPECT_FLOAT_EQ(engine::Canvas::userScale, kept.uiScale / 100.0f);
    engine::Screen::SetSize(1280, 720);
    NoErrorsLogged();
}

TEST_F(ScreenLayoutTest, TheResultsOfATwoWayRunShowAllFiveRowsAboveTheTotal) {
    // A recorded run after a hit: both of its replay buttons show.
    game::ReplayWatch::SetOffered(true);
    ASSERT_NO_FATAL_FAILURE(StartRun("Mode1"));
    game::GamePlay::Instance()->player->avoidFrequentCollisionTime = 2.0f;
    // Ends the run without a crash having to be steered: no health left brings up the offer to go
    // on, and declining it below leads to the results.
    game::GamePlay::Instance()->SetCarHealth(0);
    Frames(3);
    ASSERT_NO_FATAL_FAILURE(Press(Path(SAVE_ME, "NoThanksButton")));
    // The results need time to come up with all their rows and buttons; the assertions below look
    // for them.
    Frames(90);
    game::ReplayWatch::SetOffered(false);
    ASSERT_TRUE(Shown(Path(RESULTS_PANEL, "Items/WrongLane"))) << "two-way runs count the wrong lane";
    ASSERT_TRUE(Shown(Path(RESULTS_PANEL, "WatchReplayButton")));
    ASSERT_TRUE(Shown(Path(RESULTS_PANEL, "WatchLastHitButton")));
    EachSize("results", {std::string(RESULTS_PANEL)});
    // The rows as boxes: none may reach into the total bar below them.
    for (ScreenSize size : SIZES) {
        engine::Screen::SetSize(size.w, size.h);
        Frames(1);
        // Measured anew for each window size, as the bar moves with the layout.
        const Rect total = UiTestDriver::Find<engine::RectTransform>(Path(RESULTS_PANEL, "Total"))->screenRect();
        // CheckLayout sees just texts and buttons, so a row whose box reaches too low while its
        // text stays clear is caught only here.
        for (const char* row : {"Distance", "Overtakes", "HighSpeed", "CoinsCollected", "WrongLane"}) {
            const Rect r = UiTestDriver::Find<engine::RectTransform>(Path(RESULTS_PANEL, "Items/" + std::string(row)))->screenRect();
            // With y growing upwards, a row's bottom edge has to be at or above the bar's top
            // edge: for a bar that ends at 200, a row starting at 199.6 still passes.
            EXPECT_GE(r.y, total.yMax() - 0.5f) << row << " at " << size.w << "x" << size.h;
        }
    }
    engine::Screen::SetSize(1280, 720);
}

}  // namespace
