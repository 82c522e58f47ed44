#include "data/my_constants.h"

#include "data/settings_keys.h"
#include "platform/store/savefolder.h"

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
