#pragma once
// The settings keys the game keeps. Keys built from the current city are made by the helpers below.
#include <string>

namespace Keys {
inline constexpr const char* TotalXp = "TotalXp";
inline constexpr const char* City1Count2 = "City1Count2";
inline constexpr const char* City1Count3 = "City1Count3";
inline constexpr const char* Language = "Language";
inline constexpr const char* OnlyForFirsttimeLanguage = "OnlyForFirsttimeLanguage";
inline constexpr const char* LastTimerOpen = "LastTimerOpen";              // default Timer.KEY
inline constexpr const char* IsFirstTimeFastFood = "IsFirstTimeFastFood";  // default Timer.IsFirstTime
inline constexpr const char* showCp = "showCp";
inline constexpr const char* showConsent = "showConsent";
inline constexpr const char* setConsent = "setConsent";
inline constexpr const char* Coming_From_OtherScene = "Coming_From_OtherScene";
inline constexpr const char* Sound = "Sound";
inline constexpr const char* Music = "Music";
inline constexpr const char* FirstTimeGameStart = "FirstTimeGameStart";
inline constexpr const char* ShowAdOnPlay = "ShowAdOnPlay";
inline constexpr const char* GameOpen_FirstTime = "GameOpen_FirstTime";
inline constexpr const char* SelecionTarget = "SelecionTarget";
inline constexpr const char* AchivementTutorial = "AchivementTutorial";
inline constexpr const char* SpecialCustomer = "SpecialCustomer";  // followed by the customer's id
inline constexpr const char* LevelUpPopup = "LevelUpPopup";
inline constexpr const char* BurnTutorial = "BurnTutorial";
inline constexpr const char* CTutorial = "CTutorial";
inline constexpr const char* City1BurnProof = "City1BurnProof";
inline constexpr const char* SelectionTutorialDone = "SelectionTutorialDone";
inline constexpr const char* StoreTutorial = "StoreTutorial";
inline constexpr const char* StoreInteriorTutorial = "StoreInteriorTutorial";
inline constexpr const char* TaskTutorial = "TaskTutorial";
inline constexpr const char* CelebrityTutorial = "CelebrityTutorial";
inline constexpr const char* LevelSelectionFirstTime = "LevelSelectionFirstTime";
inline constexpr const char* Trials = "Trials";
inline constexpr const char* M_time = "M_time";
inline constexpr const char* M_Day = "M_Day";
inline constexpr const char* LanguagePopUp = "LanguagePopUp";
inline constexpr const char* LastRewardTime = "LastRewardTime";
inline constexpr const char* LastReward = "LastReward";
inline constexpr const char* DebugTime = "DebugTime";
inline constexpr const char* MY_REWARD_KEY = "MY_REWARD_KEY";

// The main menu's first-run values: "Language" English, "Sound" and "Music" full and "FirstTimeGameStart"
// 1, written while "FirstTimeGameStart" is 0 (a fresh install, or after a progress reset). True when it
// wrote them.
bool WriteFirstRunDefaults();

// Keys of the current city: CurrentWorld followed by a suffix ("City1BurnProof", "City2Count2", ...).
std::string CityKey(const std::string& suffix);
inline std::string SpecialCustomerKey(int id) {
    return std::string(SpecialCustomer) + std::to_string(id);
}
}  // namespace Keys
