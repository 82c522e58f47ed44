#pragma once
// Player-facing texts of the services, from the language files.
#include <string>

#include "data/localization.h"

namespace services {

// The text of KEY in the loaded language (and the field's font set for it); ENGLISH while no language
// is loaded.
inline std::string Localized(const std::string& key, const std::string& english,
                             engine::Text* field = nullptr) {
    LocalizationManager* m = LocalizationManager::instance;
    if (!m || !m->GetIsReady()) return english;
    return m->GetLocalizedValue(key, field, false);
}

}  // namespace services
