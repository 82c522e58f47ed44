#pragma once
// Development start: sets the level choice as the store's level list would and opens the level scene.
#include <string>

// The templates the start-up scenes leave alive for the whole run ("persistent" in content/project.json); a
// development start creates them itself. False with `error` naming the file when it does not read.
bool CreatePersistentObjects(std::string& error);
// City "City1".."City4" and a 1-based level; false (with a log line) for an unknown city or level.
// The open-level count is the saved one, or N when that is lower. Writes the main menu's first-run values
// when they are absent and applies the stored volumes, so the level sounds as it does on the road. Loads the
// scene at the end of the frame.
bool StartLevelForDevelopment(const std::string& city, int level);
// The level's target from content/levels/CITY.json (the table the store's level list reads); 0 with a log
// line when the file or the level is missing.
int LevelTarget(const std::string& city, int level);
// Levels open in the city, from its saved play statistics (created with defaults when missing).
int OpenLevelCount(const std::string& city);
// The level scene of a city ("BurgerGamePlay" for "City1"), "" when unknown.
std::string LevelSceneOf(const std::string& city);
// The city whose level scene this is ("City1" for "BurgerGamePlay"), "" for any other scene.
std::string CityOfLevelScene(const std::string& scene);
