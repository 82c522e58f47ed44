#include "platform/store/settings.h"

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/base/files.h"
#include "platform/base/log.h"

namespace engine {
namespace {

using Json = nlohmann::json;

constexpr const char* kFileName = "settings.json";

// JSON has no NaN or infinities; they are kept as these strings so every float survives the file.
std::optional<float> NonFiniteFromText(const std::string& s) {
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
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > FLT_MAX) return std::nullopt;
    return static_cast<float>(d);
}

bool SameValue(const std::variant<int, float, std::string>& a,
               const std::variant<int, float, std::string>& b) {
    if (a.index() != b.index()) return false;
    if (const float* fa = std::get_if<float>(&a))
        return std::bit_cast<uint32_t>(*fa) == std::bit_cast<uint32_t>(std::get<float>(b));
    return a == b;
}

}  // namespace

bool SettingsStore::Open(const std::string& folder) {
    if (dirty_ && !path_.empty()) FlushIfDirty();
    values_.clear();
    dirty_ = false;
    failing_ = false;
    path_ = JoinPath(folder, kFileName);

    std::optional<std::string> text = ReadFile(path_);
    if (!text) return !FileExists(path_);  // unreadable was logged; missing is a fresh start

    std::string problem;
    Json doc = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
    std::map<std::string, Value, std::less<>> loaded;
    if (doc.is_discarded()) {
        problem = "not valid JSON";
    } else if (!doc.is_object()) {
        problem = "not a JSON object";
    } else {
        for (const auto& [key, entry] : doc.items()) {
            const Json* type = entry.is_object() && entry.contains("type") ? &entry["type"] : nullptr;
            const Json* value = entry.is_object() && entry.contains("value") ? &entry["value"] : nullptr;
            if (!type || !value || !type->is_string()) {
                problem = "key \"" + key + "\" needs a \"type\" and a \"value\"";
                break;
            }
            const std::string& t = type->get_ref<const std::string&>();
            if (t == "int") {
                if (std::optional<int> i = IntFromJson(*value)) {
                    loaded.emplace(key, *i);
                    continue;
                }
            } else if (t == "float") {
                if (std::optional<float> f = FloatFromJson(*value)) {
                    loaded.emplace(key, *f);
                    continue;
                }
            } else if (t == "string") {
                if (value->is_string()) {
                    loaded.emplace(key, value->get<std::string>());
                    continue;
                }
            } else {
                problem = "key \"" + key + "\" has unknown type \"" + t + "\"";
                break;
            }
            problem = "key \"" + key + "\" holds no " + t + " value";
            break;
        }
    }
    if (problem.empty()) {
        values_ = std::move(loaded);
        return true;
    }
    const std::string aside = path_ + ".corrupt";
    bool moved = MoveFile(path_, aside);
    LogWarn("settings file " + path_ + " is damaged (" + problem + "); " +
            (moved ? "moved to " + aside : std::string("could not move it aside")) +
            ", starting with no settings");
    return false;
}

int SettingsStore::GetInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it == values_.end()) return def;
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
    return static_cast<Type>(it->second.index());
}

void SettingsStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    dirty_ = true;
}

void SettingsStore::DeleteAll() {
    if (values_.empty()) return;
    values_.clear();
    dirty_ = true;
}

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

bool SettingsStore::Write(bool quietFailure) {
    if (path_.empty()) {
        if (!quietFailure) LogWarn("settings not saved: no save folder is open");
        return false;
    }
    std::string error;
    if (!WriteFileAtomic(path_, ToJson(), &error)) {
        if (!quietFailure || !failing_) LogError("settings not saved (" + error + "); will retry");
        failing_ = true;
        return false;
    }
    failing_ = false;
    dirty_ = false;
    return true;
}

bool SettingsStore::Save() {
    return Write(false);
}

bool SettingsStore::FlushIfDirty() {
    if (!dirty_ || path_.empty()) return true;
    return Write(true);
}

SettingsStore& Settings::Store() {
    static SettingsStore store;
    return store;
}

}  // namespace engine
