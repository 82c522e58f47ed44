/*
 * Keeps typed settings in a sorted map in memory and exchanges them with a JSON file. Open fills
 * the map, checking each entry by itself; the setters all go through Put, which marks the store
 * dirty only on a real change. StageIfDirty turns the map into text and hands it to SaveCommit,
 * and the disk write happens when a commit runs, which Save triggers at once. Open has to come
 * before staging or saving, since both need path_.
 */
#include "platform/store/settings.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/save_commit.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";
// Far above any real settings file (a few kilobytes); a bigger one is damaged.
constexpr size_t kMaxFileBytes = 1 << 20;

// JSON has no NaN or infinities; they are kept as these strings so every float survives the file.
std::optional<float> NonFiniteFromText(const std::string& s) {
    // Which NaN it was is not kept: FloatToJson writes each one as "nan", and it comes back as a
    // quiet NaN.
    if (s == "nan") return std::nanf("");
    if (s == "inf") return INFINITY;
    if (s == "-inf") return -INFINITY;
    return std::nullopt;
}

Json FloatToJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    return static_cast<double>(f);  // exact: every float is a double
}

std::optional<int> IntFromJson(const Json& v) {
    // Unsigned is tested first because the parser stores non-negative whole numbers that way, and
    // reading a huge one as int64_t would wrap: 18446744073709551615 would pass as -1. A number
    // written with a fraction, such as 3.0, is not an integer here and gives nullopt.
    if (v.is_number_unsigned()) {
        uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(INT_MAX)) return std::nullopt;
        return static_cast<int>(u);
    }
    if (!v.is_number_integer()) return std::nullopt;
    int64_t i = v.get<int64_t>();
    if (i < INT_MIN || i > INT_MAX) return std::nullopt;
    return static_cast<int>(i);
}

std::optional<float> FloatFromJson(const Json& v) {
    if (v.is_string()) return NonFiniteFromText(v.get<std::string>());
    // Whole numbers are accepted too, so a value written as 1 loads as 1.0f.
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // The range is checked before the cast because converting a double beyond float's range, such
    // as 1e300, is undefined behaviour.
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    // Different types are never the same value, and this check also guarantees that the std::get
    // on b below cannot throw.
    if (a.index() != b.index()) return false;
    // Floats are compared by their bits. With == a NaN would differ from itself and mark the store
    // dirty on each repeated set, while 0.0 and -0.0 would look equal and a change of sign would
    // be lost.
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

bool SettingsStore::Open(const std::string& folder) {
    // Must run before values_ and path_ are replaced, or unsaved changes would be lost or staged
    // under the new file's name. The text is only staged here; a later commit writes it.
    if (dirty_ && !path_.empty()) StageIfDirty();
    values_.clear();
    dirty_ = false;
    path_ = JoinPath(folder, kFileName);

    FileRead read = ReadFileChecked(path_, kMaxFileBytes);
    // path_ is already set, so the first value stored can create the file.
    if (read.status == FileRead::Status::Missing) return true;  // a fresh start
    // Returns false on both paths so that a caller can return its result directly. By now the map
    // is empty and dirty_ is false, so nothing is staged for this path until a value changes or
    // Save is called.
    auto setAside = [&](const std::string& problem) {
        std::optional<std::string> aside = SaveCommit::SetAside(path_);
        if (!aside) {
            SaveCommit::Block(path_, problem);
            return false;
        }
        LogWarn("settings file " + path_ + " is damaged (" + problem + "); moved to " + *aside +
                ", starting with no settings");
        return false;
    };
    if (read.status == FileRead::Status::Failed) return setAside(read.error);

    Json doc = Json::parse(read.bytes, nullptr, /*allow_exceptions=*/false);
    // With exceptions off, a syntax error comes back as a discarded value, so it has to be tested
    // before the document is used.
    if (doc.is_discarded()) return setAside("not valid JSON");
    if (!doc.is_object()) return setAside("not a JSON object");
    // One bad key costs that key alone, never the rest (the points and the progress flags live here).
    for (const auto& [key, entry] : doc.items()) {
        // Both pointers stay null when the entry is not an object or lacks the member. contains is
        // asked first because operator[] does not report an absent key.
        const Json* type = entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
        const Json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
        std::string problem;
        // The string test must come before get_ref below, which throws on a value of another type.
        if (!type || !value || !type->is_string()) {
            problem = "needs a \"type\" and a \"value\"";
        } else if (const std::string& t = type->get_ref<const std::string&>(); t == "int") {
            // {"type": "int", "value": 3000000000} ends up in the else branch: the number is
            // beyond INT_MAX, so the key is dropped rather than cut down to fit.
            if (std::optional<int> i = IntFromJson(*value))
                values_.emplace(key, *i);
            else
                problem = "holds no int value";
        } else if (t == "float") {
            if (std::optional<float> f = FloatFromJson(*value))
                values_.emplace(key, *f);
            else
                problem = "holds no float value";
        } else if (t == "string") {
            if (value->is_string())
                values_.emplace(key, value->get<std::string>());
            else
                problem = "holds no string value";
        } else {
            problem = "has unknown type \"" + t + "\"";
        }
        if (problem.empty()) continue;
        LogWarn("settings file " + path_ + ": key \"" + key + "\" " + problem + " (" +
                entry.dump(-1, ' ', false, Json::error_handler_t::replace) + "); dropped");
        dirty_ = true;  // the next commit writes the file without it
    }
    // Still true when keys were dropped; false is kept for a file that could not be used as a
    // whole.
    return true;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    // get_if gives null when another type is held, and nothing is converted: a key holding the int
    // 3 reads as the default through GetFloat.
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SettingsStore::GetFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(def);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

void SettingsStore::SetInt(std::string_view key, int value) {
    Put(key, value);
}
void SettingsStore::SetFloat(std::string_view key, float value) {
    Put(key, value);
}
void SettingsStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

// SameValue compares the type as well, so replacing the int 1 with the float 1.0 counts as a
// change. Every setter relies on this being the one place that decides whether a write is due.
void SettingsStore::Put(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end()) {
        values_.emplace(std::string(key), std::move(value));
    } else if (!SameValue(it->second, value)) {
        it->second = std::move(value);
    } else {
        return;  // games set the same value every frame; that is no reason to write
    }
    dirty_ = true;
}

std::optional<SettingsStore::Type> SettingsStore::TypeOf(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    // Relies on Type listing its names in the same order as the alternatives of Value: int 0,
    // float 1, string 2. ToJson switches on the same indexes, so a reordering must change all
    // three places.
    return static_cast<Type>(it->second.index());
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    // Deleting an absent key changes nothing, so it must not cause a write.
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

// Produces the form Open reads: a float 0.5 under "volume" becomes "volume": {"type": "float",
// "value": 0.5}. Keys come out sorted, so equal contents give equal text.
std::string SettingsStore::ToJson() const {
    Json doc = Json::object();
    for (const auto& [key, value] : values_) {
        Json entry;
        switch (value.index()) {
            case 0:
                entry = {{"type", "int"}, {"value", std::get<int>(value)}};
                break;
            case 1:
                entry = {{"type", "float"}, {"value", FloatToJson(std::get<float>(value))}};
                break;
            default:
                entry = {{"type", "string"}, {"value", std::get<std::string>(value)}};
                break;
        }
        doc[key] = std::move(entry);
    }
    // Bytes that are not UTF-8 are replaced rather than allowed to stop the write.
    return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

void SettingsStore::StageIfDirty() {
    if (!dirty_ || path_.empty()) return;
    SaveCommit::Stage(path_, ToJson());
    // Cleared at staging, not at writing. A later change sets it again and stages newer text, and
    // IsDirty covers the time in between by asking SaveCommit whether the path is still staged.
    dirty_ = false;
}

bool SettingsStore::IsDirty() const {
    return dirty_ || (!path_.empty() && SaveCommit::Staged(path_));
}

bool SettingsStore::Save() {
    if (path_.empty()) {
        LogWarn("settings not saved: no save folder is open");
        return false;
    }
    // Forces staging even when nothing has changed, so an explicit save always hands over the full
    // current text before the commit.
    dirty_ = true;
    StageIfDirty();
    return SaveCommit::Commit();
}

SettingsStore& Settings::Store() {
    // Built on first use, so it is ready even for a caller that runs during static initialisation.
    static SettingsStore store;
    return store;
}

}  // namespace engine
