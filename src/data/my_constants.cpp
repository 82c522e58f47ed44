/*
 * Resets the values that scenes share through statics, resolves save file names and seeds the
 * settings of a first run; CityKey reads CurrentWorld at the moment of the call, so the city must
 * be set before a key is built.
 */
#include "data/my_constants.h"

#include "data/settings_keys.h"
#include "platform/store/savefolder.h"
#include "platform/store/settings.h"

TM_REGISTER(MyConstants)
TM_REGISTER(MyUtils)

std::string MyConstants::pathForDocumentsFile(const std::string& filename) {
    return engine::SaveFolder::PathFor(filename);
}

void MyConstants::ResetStatics() {
    TargetCoins = TargetCustomers = TargetTime = TipAmount = ExtraClient = CurrentLevel = 0;
    customerPatience = TipTime = 0;
    currentWorldLEevelCount = 0;
    CurrentWorld.clear();
    message.clear();
    InteriorIngredientCount = constants_detail::MakeCounts(26);
    DirtyIngredients = constants_detail::MakeFlags(26);
    IngredientCount = constants_detail::MakeCounts(27);
}

std::string Keys::CityKey(const std::string& suffix) {
    return MyConstants::CurrentWorld + suffix;
}

bool Keys::WriteFirstRunDefaults() {
    if (engine::Settings::GetInt(FirstTimeGameStart) != 0) return false;
    engine::Settings::SetString(Language, "localizedText_en");
    engine::Settings::SetFloat(Sound, 1.0f);
    engine::Settings::SetFloat(Music, 1.0f);
    // Set after the other defaults, because a nonzero flag makes later calls return early and
    // leave the player's own choices alone.
    engine::Settings::SetInt(FirstTimeGameStart, 1);
    return true;
}
