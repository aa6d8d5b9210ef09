/*
 * Gives senders and handlers shared constants for message ids, each built from a text equal to its
 * identifier. The constants are inline variables, so source files that include the header share
 * one object per message instead of holding private copies. Interning goes by text: an id built
 * elsewhere from an equal string is the same message, which is how FiniteStateMachine's string
 * names meet the constants here. An id says nothing about its argument, so sender and handler must
 * agree on the argument type themselves.
 */
#pragma once

// The name of every message the game sends, broadcasts or handles, interned once. A misspelt
// name does not compile. Names that come from content (UI bindings, animation events) stay
// texts and are interned where the content is read.
//
// Safe to use during static initialisation (a registration's handler list, for example): every
// file that names one includes this header first, so the id is made before the registrar that
// uses it, and the table the ids intern into is built on first use.

#include "engine/core/Message.h"

namespace game::msg {

// To add a message, write the same text as identifier and string. The compiler checks the
// identifier alone: a slip inside the quotes still compiles and makes a different message, and two
// identifiers with one text become one message. The order of entries has no effect on which
// message an id names.
inline const engine::MessageId ActivateShadow{"ActivateShadow"};
inline const engine::MessageId AnimEndCoin{"AnimEndCoin"};
inline const engine::MessageId BackFromPurchaseUI{"BackFromPurchaseUI"};
inline const engine::MessageId BtnClickedPlayBuy{"BtnClickedPlayBuy"};
inline const engine::MessageId CancelSearch{"CancelSearch"};
inline const engine::MessageId ChangeAmbient{"ChangeAmbient"};
inline const engine::MessageId ChangeCameraMode{"ChangeCameraMode"};
inline const engine::MessageId ChangeQualityLevel{"ChangeQualityLevel"};
inline const engine::MessageId DailyItemClicked{"DailyItemClicked"};
inline const engine::MessageId DontContinue{"DontContinue"};
// Ids match on the whole text, so this one and EndAnimMission are unrelated messages; a handler
// for the shorter name does not receive the longer one.
inline const engine::MessageId EndAnim{"EndAnim"};
inline const engine::MessageId EndAnimMission{"EndAnimMission"};
inline const engine::MessageId GoNow{"GoNow"};
inline const engine::MessageId HideAllMorePanels{"HideAllMorePanels"};
inline const engine::MessageId HideGetMoreSpins{"HideGetMoreSpins"};
inline const engine::MessageId IncrementValue{"IncrementValue"};
inline const engine::MessageId LevelLoaded{"LevelLoaded"};
inline const engine::MessageId LoadScene{"LoadScene"};
inline const engine::MessageId MissionCompleted{"MissionCompleted"};
inline const engine::MessageId MoreGame{"MoreGame"};
inline const engine::MessageId MoveLeftRightGarage{"MoveLeftRightGarage"};
inline const engine::MessageId MultiMap{"MultiMap"};
inline const engine::MessageId MultiMode{"MultiMode"};
inline const engine::MessageId NoFirstFrame{"NoFirstFrame"};
inline const engine::MessageId ObjectOnMoveAfter{"ObjectOnMoveAfter"};
inline const engine::MessageId ObjectOnMoveBefore{"ObjectOnMoveBefore"};
inline const engine::MessageId OnBeginDrag{"OnBeginDrag"};
inline const engine::MessageId OnBlockChanged{"OnBlockChanged"};
inline const engine::MessageId OnBonusCollected{"OnBonusCollected"};
inline const engine::MessageId OnBranchChanged{"OnBranchChanged"};
inline const engine::MessageId OnChangePlayerCar{"OnChangePlayerCar"};
inline const engine::MessageId OnChangePlayerEffect{"OnChangePlayerEffect"};
inline const engine::MessageId OnCheckpointEnded{"OnCheckpointEnded"};
inline const engine::MessageId OnCheckpointEnter{"OnCheckpointEnter"};
inline const engine::MessageId OnClick{"OnClick"};
inline const engine::MessageId OnClickAchievements{"OnClickAchievements"};
inline const engine::MessageId OnClickAgainstCoins{"OnClickAgainstCoins"};
inline const engine::MessageId OnClickBack{"OnClickBack"};
inline const engine::MessageId OnClickBackBtn{"OnClickBackBtn"};
inline const engine::MessageId OnClickBuy{"OnClickBuy"};
inline const engine::MessageId OnClickBuySpin{"OnClickBuySpin"};
inline const engine::MessageId OnClickChooseGame{"OnClickChooseGame"};
inline const engine::MessageId OnClickDefaults{"OnClickDefaults"};
inline const engine::MessageId OnClickExit{"OnClickExit"};
inline const engine::MessageId OnClickHome{"OnClickHome"};
inline const engine::MessageId OnClickInputMode{"OnClickInputMode"};
inline const engine::MessageId OnClickLeaderboard{"OnClickLeaderboard"};
inline const engine::MessageId OnClickMatchRandom{"OnClickMatchRandom"};
inline const engine::MessageId OnClickMode{"OnClickMode"};
inline const engine::MessageId OnClickNextScreen{"OnClickNextScreen"};
inline const engine::MessageId OnClickOptions{"OnClickOptions"};
inline const engine::MessageId OnClickPlay{"OnClickPlay"};
inline const engine::MessageId OnClickPurchaseCustomization{"OnClickPurchaseCustomization"};
inline const engine::MessageId OnClickQuitMulti{"OnClickQuitMulti"};
inline const engine::MessageId OnClickQuitRestart{"OnClickQuitRestart"};
// This entry and the next stand outside the alphabetical order of the list, so look for them here
// and not after OnClickTab.
inline const engine::MessageId OnClickWatchReplay{"OnClickWatchReplay"};
inline const engine::MessageId OnClickWatchLastHit{"OnClickWatchLastHit"};
inline const engine::MessageId OnClickQuitResume{"OnClickQuitResume"};
inline const engine::MessageId OnClickRate{"OnClickRate"};
inline const engine::MessageId OnClickResume{"OnClickResume"};
inline const engine::MessageId OnClickSettings{"OnClickSettings"};
inline const engine::MessageId OnClickSpin{"OnClickSpin"};
inline const engine::MessageId OnClickStep{"OnClickStep"};
inline const engine::MessageId OnClickTab{"OnClickTab"};
inline const engine::MessageId OnClickWorldInfo{"OnClickWorldInfo"};
// Differs from OnClickPlay by two letters but is a message of its own. Check which one the
// receiving component handles before sending either.
inline const engine::MessageId OnClickedPlay{"OnClickedPlay"};
inline const engine::MessageId OnCollisionProtectionActivation{"OnCollisionProtectionActivation"};
inline const engine::MessageId OnDead{"OnDead"};
// Down, Left, Right and Up each have an Input and a Pointer id. Alphabetical order scatters the
// eight, so a change to one direction or suffix needs a look at the other entries too.
inline const engine::MessageId OnDownInput{"OnDownInput"};
inline const engine::MessageId OnDownPointer{"OnDownPointer"};
inline const engine::MessageId OnEndRunning{"OnEndRunning"};
// Spelt with a single d in both identifier and text. A name written elsewhere as OnEndDrag would
// intern as a different message and not reach handlers of this one.
inline const engine::MessageId OnEndrag{"OnEndrag"};
// Equal in text to the default onEnterMessage of FiniteStateMachine::StateType, so both resolve to
// one id. The argument is the clock's total time as a float. Changing the text here without the
// default there would part sender and handler.
inline const engine::MessageId OnFollowCharaEnter{"OnFollowCharaEnter"};
// Sent from FiniteStateMachine::LateUpdate while a state is current, so a handler runs every frame
// and should stay cheap.
inline const engine::MessageId OnFollowCharaExec{"OnFollowCharaExec"};
// Sent by the machine's SetState before the new key is looked up, so it arrives even when that key
// is the same as the old one or unknown.
inline const engine::MessageId OnFollowCharaExit{"OnFollowCharaExit"};
inline const engine::MessageId OnGameover{"OnGameover"};
inline const engine::MessageId OnInit{"OnInit"};
inline const engine::MessageId OnLeftInput{"OnLeftInput"};
inline const engine::MessageId OnLeftPointer{"OnLeftPointer"};
inline const engine::MessageId OnMove{"OnMove"};
inline const engine::MessageId OnPause{"OnPause"};
inline const engine::MessageId OnPauseChangeLaneUpdate{"OnPauseChangeLaneUpdate"};
inline const engine::MessageId OnPausePlayerEngine{"OnPausePlayerEngine"};
inline const engine::MessageId OnPopFromTrack{"OnPopFromTrack"};
inline const engine::MessageId OnPostInit{"OnPostInit"};
inline const engine::MessageId OnRemindersChanged{"OnRemindersChanged"};
// ObjectsPool does not send this when a traffic vehicle is returned: it calls OpponentMovement's
// OnReset and OnStartGame methods directly, so other components on the vehicle get no message from
// that path.
inline const engine::MessageId OnReset{"OnReset"};
inline const engine::MessageId OnRestartPlayerEngine{"OnRestartPlayerEngine"};
inline const engine::MessageId OnRestartRace{"OnRestartRace"};
inline const engine::MessageId OnResume{"OnResume"};
inline const engine::MessageId OnRightInput{"OnRightInput"};
inline const engine::MessageId OnRightPointer{"OnRightPointer"};
inline const engine::MessageId OnSlowMoActive{"OnSlowMoActive"};
inline const engine::MessageId OnStartGame{"OnStartGame"};
inline const engine::MessageId OnStartRunning{"OnStartRunning"};
inline const engine::MessageId OnTimeEnded{"OnTimeEnded"};
inline const engine::MessageId OnUpInput{"OnUpInput"};
inline const engine::MessageId OnUpPointer{"OnUpPointer"};
inline const engine::MessageId PauseClicked{"PauseClicked"};
inline const engine::MessageId PlayDebris{"PlayDebris"};
inline const engine::MessageId PlayPlayerSound{"PlayPlayerSound"};
inline const engine::MessageId PlayerIsDead{"PlayerIsDead"};
inline const engine::MessageId PlayerIsResurrected{"PlayerIsResurrected"};
inline const engine::MessageId PrivacyPolicy{"PrivacyPolicy"};
inline const engine::MessageId QuitFromGame{"QuitFromGame"};
inline const engine::MessageId QuitGame{"QuitGame"};
inline const engine::MessageId ResetBonus{"ResetBonus"};
inline const engine::MessageId ResetSheet{"ResetSheet"};
inline const engine::MessageId ResetValues{"ResetValues"};
inline const engine::MessageId RestartFromGame{"RestartFromGame"};
inline const engine::MessageId RewardedAdWatched{"RewardedAdWatched"};
inline const engine::MessageId SetGameWorld{"SetGameWorld"};
inline const engine::MessageId SetTrafficDirection{"SetTrafficDirection"};
inline const engine::MessageId ShowCustomizationUI{"ShowCustomizationUI"};
inline const engine::MessageId ShowPage{"ShowPage"};
inline const engine::MessageId ShowPauseInGame{"ShowPauseInGame"};
inline const engine::MessageId ShowPurchaseScreen{"ShowPurchaseScreen"};
inline const engine::MessageId ShowSettings{"ShowSettings"};
inline const engine::MessageId SingleMap{"SingleMap"};
inline const engine::MessageId SingleMode{"SingleMode"};
// ObjectsPool::RequestEffect sends this with an EffectActivity::EffectSpawnParameters record
// holding the transform, the offset and the parenting choice.
inline const engine::MessageId Spawn{"Spawn"};
// ObjectsPool::RequestEffectInPoint sends this with a plain Vector3, not the record that Spawn
// carries, so a handler must not treat the two arguments alike.
inline const engine::MessageId SpawnInPoint{"SpawnInPoint"};
inline const engine::MessageId StartShakeCamera{"StartShakeCamera"};
inline const engine::MessageId StopShakeCamera{"StopShakeCamera"};
inline const engine::MessageId TapToContinue{"TapToContinue"};
inline const engine::MessageId ToggleMusicOnOff{"ToggleMusicOnOff"};
inline const engine::MessageId ToggleSoundsOnOff{"ToggleSoundsOnOff"};
inline const engine::MessageId TriggerNitro{"TriggerNitro"};
inline const engine::MessageId TriggerSlowMo{"TriggerSlowMo"};
inline const engine::MessageId UpdateCoinsCount{"UpdateCoinsCount"};
inline const engine::MessageId UpdatePlayerEngineVolume{"UpdatePlayerEngineVolume"};
// The double l is part of the text as well as the identifier, so any string meant to match this id
// has to carry it too.
inline const engine::MessageId VehiclleSelect{"VehiclleSelect"};

}  // namespace game::msg
