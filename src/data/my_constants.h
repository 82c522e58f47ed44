#pragma once
// Statics shared between scenes, the save folder rule, and small shared bases.
#include <map>
#include <string>

#include "data/game.h"

namespace constants_detail {
inline std::map<int, int> MakeCounts(int n) {
    std::map<int, int> m;
    for (int i = 1; i <= n; ++i) m[i] = 0;
    return m;
}
inline std::map<int, bool> MakeFlags(int n) {
    std::map<int, bool> m;
    for (int i = 1; i <= n; ++i) m[i] = false;
    return m;
}
}  // namespace constants_detail

class MyConstants : public Behaviour {
    TM_OBJECT(MyConstants, Behaviour)
    static inline int TargetCoins = 0;
    static inline int TargetCustomers = 0;
    static inline int TargetTime = 0;
    static inline int TipAmount = 0;
    static inline float customerPatience = 0;
    static inline int ExtraClient = 0;
    static inline float TipTime = 0;
    static inline int CurrentLevel = 0;
    static inline std::string CurrentWorld;  // empty until a city is chosen
    static inline int currentWorldLEevelCount = 0;
    static inline std::string message;
    static inline std::map<int, int> InteriorIngredientCount = constants_detail::MakeCounts(26);
    static inline std::map<int, bool> DirtyIngredients = constants_detail::MakeFlags(26);
    static inline std::map<int, int> IngredientCount = constants_detail::MakeCounts(27);

    // Full path of a save file in the save folder ("" for a name that could leave it).
    static std::string pathForDocumentsFile(const std::string& filename);
    // Back to the values of a fresh start (tests, and a new run in the same process).
    static void ResetStatics();
};

class MyUtils : public Behaviour {
    TM_OBJECT(MyUtils, Behaviour)
    static std::string pathForDocumentsFile(const std::string& filename) {
        return MyConstants::pathForDocumentsFile(filename);
    }
    static void SetInt(const std::string& key, int v) { Settings::SetInt(key, v); }
    static int GetInt(const std::string& key, int def = 0) { return Settings::GetInt(key, def); }
    static void SetString(const std::string& key, const std::string& v) { Settings::SetString(key, v); }
    static std::string GetString(const std::string& key, const std::string& def = "") {
        return Settings::GetString(key, def);
    }
};

// A component that exists once per scene: `Instance` finds it on first use (or after its object is gone).
template <class T>
class Singleton : public Behaviour {
  public:
    static inline Ref<T> instance;
    static T* Instance() {
        if (!instance) instance = engine::FindObjectOfType<T>();
        return instance.get();
    }
};
