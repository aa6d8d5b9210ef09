#include "game/progression/Data_Container.h"

#include "engine/core/Log.h"
#include "engine/core/Reflect.h"
#include "engine/prefs/PlayerPrefs.h"

namespace game {

TR_REGISTER_TYPE(Data_Container, MonoBehaviour) { Data_Container::DescribeSingleton(t); }

int32_t Data_Container::Coins() const { return engine::PlayerPrefs::GetInt(COINS_KEY, 0); }

void Data_Container::SetCoins(int32_t value) {
    engine::PlayerPrefs::SetInt(COINS_KEY, value);
    for (auto& handler : onCoinsUpdate)
        if (handler) handler();
}

void Data_Container::DailyRewardCallBack(int32_t day, int32_t reward) {
    engine::Log::Errorf("Dialy reward call back day : {}", day);
    if (day >= 0 && day <= 6) CoinsAddition(reward);
}

void Data_Container::TimeRewardCallBack(int32_t index) {
    engine::Log::Errorf("Claimed Time Reward With Index : {}", index);
}

}  // namespace game
