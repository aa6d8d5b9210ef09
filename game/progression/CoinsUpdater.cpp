/*
 * Keeps a coin text in step with the wallet by subscribing to its change event between OnEnable
 * and OnDisable.
 */
#include "game/progression/CoinsUpdater.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "game/progression/Data_Container.h"

namespace game {

TR_REGISTER_TYPE(CoinsUpdater, MonoBehaviour) { TR_FIELD(coinsText); }

// A failure is logged with its message; it is not let out into the frame loop.
void CoinsUpdater::OnEnable() {
    try {
        // Shows the current balance at once, as the event fires only on a later change.
        Refresh();
        if (Data_Container* wallet = Data_Container::Instance()) {
            // The listener holds a handle instead of a bare pointer and checks it on each call
            // before refreshing.
            Handle<CoinsUpdater> self(this);
            _listener = wallet->onCoinsUpdate.AddListener([self] {
                if (CoinsUpdater* updater = self.Get()) updater->Refresh();
            });
        }
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void CoinsUpdater::OnDisable() {
    try {
        if (Data_Container* wallet = Data_Container::Instance())
            if (_listener >= 0) wallet->onCoinsUpdate.RemoveListener(_listener);
        // -1 marks that no listener is registered, so a second disable removes nothing.
        _listener = -1;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void CoinsUpdater::Refresh() {
    Text* text = coinsText.Get();
    Data_Container* wallet = Data_Container::Instance();
    if (text && wallet) text->SetNumber(wallet->Coins());
}

}  // namespace game
