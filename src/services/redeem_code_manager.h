#pragma once
// The redeem panel: a code restores a prepared game state. The code names a file on the saved-state
// server (the whole code, percent-encoded, as one path segment) and, by its suffix, the save file it
// replaces. The download runs over HTTPS on a worker, polled once per frame; the bytes replace the save
// file only when they arrived whole and parse as the save document that file's owner expects, and the
// owner then reads the file again, so nothing can write the old state back.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/game.h"
#include "platform/ui/controls.h"
#include "platform/ui/graphic.h"

namespace engine {
class HttpRequest;
}

class RedeemCodeManager : public Behaviour {
    TM_OBJECT(RedeemCodeManager, Behaviour)
    RedeemCodeManager() { SetWantsUpdate(false); }

    Ref<engine::InputField> input;
    Ref<engine::Button> submit;
    std::string fileNameToRead;  // the last code submitted
    Ref<engine::Text> ShowText;
    Ref<GameObject> redeemCodePanel;
    // Base names of the kitchen interior files a code may restore (their owners' scene data).
    std::vector<std::string> interiorFiles;

    static inline const std::string NO_INTERNET = "NO INTERNET CONNECTION,PLEASE RETRY.";
    static inline const std::string WRONG_CODE = "WRONG CODE,PLEASE TRY AGAIN.";
    static inline const std::string DOWNLOADED = "DOWNLOADED.";
    static inline const std::string DOWNLOADING = "DOWNLOADING...";
    static inline const std::string NOT_SAVED = "NOT SAVED,PLEASE RETRY.";
    static inline const std::string SPACE_FOUND = "SPACE FOUND";
    static inline const std::string BLANK = " ";
    static constexpr std::size_t kMaxBytes = 1024 * 1024;

    void Submit();
    // The panel's open and close buttons (redeemCodePanel).
    void ShowPanel();
    void HidePanel();
    // True when a request for the address gets a 2xx answer. Runs on the worker; the routine waits for it.
    std::shared_ptr<engine::HttpRequest> CheckWebsite(const std::string& address) const;
    // The save file a code restores ("abc-C" -> "Currency.dat"); "" (logged) when its suffix names none.
    std::string SaveFileOf(const std::string& code) const;
    // The local path of the save file a code restores, from the save folder's rule; "" when none.
    std::string pathForDocumentsFile(const std::string& code) const;
    // The server address of a code; "" when no https server folder is set.
    std::string AddressOf(const std::string& code) const;
    // Whether BYTES are a save document with the elements the owner of FILE expects.
    bool IsSaveDocumentFor(const std::string& bytes, const std::string& file) const;
    // Stages the bytes as the whole file for the end of the frame's save commit (atomic, and together with
    // the frame's other saves); false (logged) when the file cannot be written.
    static bool WriteAllBytesToFile(const std::string& path, const std::string& bytes);
    static std::optional<std::string> ReadAllBytesFile(const std::string& path);

    bool busy() const { return busy_; }
    const std::string& serverFolder() const { return path; }

    void Awake() override;

    static void Describe(TypeBuilder<RedeemCodeManager>& t);

  private:
    Routine DownloadFile(std::string code);
    Routine MessageTextDisplayE(std::string message);
    void SetSubmitInteractable(bool on);
    // The code's parts split at "-", each written to the log, with the suffix "C" read as "Currency".
    std::vector<std::string> MapInitialsToFileName(std::vector<std::string> parts) const;
    void ShowMessage(const std::string& message);

    std::string path;    // the server folder, from content/project.json ("redeem" -> "server")
    std::string caFile;  // an extra CA file for a self-hosted server ("redeem" -> "caFile"), or ""
    bool busy_ = false;
};
