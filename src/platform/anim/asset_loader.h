#pragma once
// Reading the anim module's own content files (clips, controllers): JSON with comments, every problem
// collected as "FILE: field.path: message".
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace engine {

class AssetLoader : public LoadContext {
  public:
    explicit AssetLoader(std::string file) : file_(std::move(file)) {}

    RefTarget Resolve(const Json&) override {
        Fail("references to objects are not allowed here");
        return {};
    }
    void Fail(const std::string& message) override {
        std::string where = fieldPath();
        errors.push_back(file_ + ": " + (where.empty() ? "" : where + ": ") + message);
    }
    void Push(const std::string& field) { fieldStack.push_back(field); }
    void Pop() { fieldStack.pop_back(); }
    // Fails once for every key of `j` not in `known`.
    void CheckKeys(const Json& j, std::initializer_list<const char*> known);

    // The file's JSON; throws ContentError naming `what` and the file when it is missing or not JSON.
    static Json ReadJson(const std::string& file, const std::string& what);

    std::vector<std::string> errors;

  private:
    std::string file_;
};

}  // namespace engine
