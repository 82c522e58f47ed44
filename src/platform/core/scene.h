#pragma once
// Scene and template files (JSON), cloning, and the scene manager.
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/gameobject.h"

namespace engine {

// Templates ("prefabs"): loaded once from content/prefabs/NAME.json, never live themselves.
class Templates {
  public:
    // Throws ContentError when the file is missing or bad.
    static GameObject* Get(const std::string& name);
    static std::vector<std::string> Names();  // every template file in content
};

// Builds the objects of one file into a scene; throws ContentError with every problem found.
std::vector<GameObject*> BuildFile(const std::string& filePath, int sceneId);

// Copies a tree by its descriptions into `sceneId` under `parent`, without waking it.
GameObject* CloneTree(const GameObject* original, int sceneId, Transform* parent, bool cloneSuffix);

struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
};

class SceneManager {
  public:
    struct Scene {
        std::string name;
        int buildIndex = -1;
    };
    // Take effect at the end of the frame.
    static void LoadScene(const std::string& name);
    static void LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    // At once (start-up and tests). Throws ContentError.
    static void LoadNow(const std::string& name);
    static Scene GetActiveScene();
    static const std::vector<std::string>& BuildList();  // content/build.json
    static int BuildIndexOf(const std::string& name);
    // Registers the end-of-frame switch with the world; call after World::Reset.
    static void Install();
    // A scene that failed to load at run time (the program stops with it).
    static inline std::string loadError;
};

}  // namespace engine
