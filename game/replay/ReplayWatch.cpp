/*
 * Keeps a single pending request in two process-wide variables: a newer request replaces an older
 * one, and withdrawing the offer drops it.
 */
#include "game/replay/ReplayWatch.h"

namespace game {

namespace {

bool g_offered = false;
ReplayWatch::View g_asked = ReplayWatch::View::None;

}  // namespace

void ReplayWatch::SetOffered(bool offered) {
    g_offered = offered;
    if (!offered) g_asked = View::None;
}

bool ReplayWatch::Offered() { return g_offered; }

void ReplayWatch::Ask(View view) {
    if (g_offered) g_asked = view;
}

ReplayWatch::View ReplayWatch::Take() {
    const View asked = g_asked;
    g_asked = View::None;
    return asked;
}

ReplayWatch::View ReplayWatch::Asked() { return g_asked; }

}  // namespace game
