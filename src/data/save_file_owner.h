#pragma once
// A live component that keeps a save file's state in memory. When something outside it replaces the file
// (a saved state restored by code), it must forget its queued writes and read the file again, or its
// next save would put the old state back.
#include <string>

class ISaveFileOwner {
  public:
    virtual ~ISaveFileOwner() = default;
    // The save file's name, e.g. "Currency.dat".
    virtual std::string OwnedSaveFile() const = 0;
    virtual void ReloadSaveFile() = 0;
};

// Every live owner of FILE (inactive ones too) reloads it; how many did.
int ReloadSaveFileOwners(const std::string& file);
