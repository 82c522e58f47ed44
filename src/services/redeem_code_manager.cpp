/*
 * Turns a typed code into a replaced save file. Submit checks the text and its suffix locally,
 * then DownloadFile asks the server whether the file exists, fetches it, checks its XML, stages
 * it, has the owners reload and compares the file on disk. Outcomes reach the player through
 * MessageTextDisplayE, except the one for a space, which Submit shows itself. busy_ spans the
 * whole path and keeps a second submission out. Awake has to read the server folder first, since
 * without it a code with a good suffix still ends as WRONG_CODE.
 */
#include "services/redeem_code_manager.h"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <string_view>

#include "data/my_constants.h"
#include "data/save_file_owner.h"
#include "platform/base/files.h"
#include "platform/core/content.h"
#include "platform/net/http.h"
#include "platform/net/reachability.h"
#include "platform/services/links.h"
#include "platform/store/save_commit.h"
#include "platform/store/savefolder.h"
#include "services/service_texts.h"

using engine::HttpRequest;
using engine::Network;
using engine::NetworkReachability;

TM_REGISTER(RedeemCodeManager)

namespace {

// The save files a code may restore, with the elements under `item` their owners read. A document may
// also hold a `Time` element. The kitchen interior files are scene data and read store elements.
struct SaveFileRule {
    // The save file's name without ".dat", which is also the suffix a code must carry to select
    // it.
    std::string_view baseName;
    std::vector<std::string_view> elements;
};
const std::vector<SaveFileRule>& Rules() {
    static const std::vector<SaveFileRule> rules = {
        {"Currency", {"Currency"}},
        {"GamePlayData", {"Burger", "SportsGamePlay", "Bakery", "Gourmet"}},
        {"GamePlayStatus", {"StatusData", "DailyCount"}},
        {"Task", {"GamePlay"}},
        {"Achivements", {"Task"}},
        {"StoreData", {"BurgerStore", "SportsStore", "BakeryStore", "GourmetStore"}},
    };
    return rules;
}
// Used by IsSaveDocumentFor for a base name that matches no entry of Rules(), which is how the
// files listed in interiorFiles are checked.
const std::vector<std::string_view> kInteriorElements = {"BurgerStore", "SportsStore", "BakeryStore",
                                                         "GourmetStore"};

// Accepts ASCII letters, digits and underscores only, so no slash or dot can enter a file name
// built from the string. An empty string fails.
bool IsPlainName(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

std::vector<std::string> Split(const std::string& s, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final part is pushed too. "abc-C"
    // gives "abc" and "C", "abc-" gives "abc" and an empty part, and an empty string gives one
    // empty part.
    for (std::size_t i = 0; i <= s.size(); ++i)
        if (i == s.size() || s[i] == sep) {
            parts.push_back(s.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The message's key in the language files.
std::string KeyOf(const std::string& message) {
    if (message == RedeemCodeManager::NO_INTERNET) return "RedeemNoInternet";
    if (message == RedeemCodeManager::WRONG_CODE) return "RedeemWrongCode";
    if (message == RedeemCodeManager::DOWNLOADED) return "RedeemDownloaded";
    if (message == RedeemCodeManager::NOT_SAVED) return "RedeemNotSaved";
    if (message == RedeemCodeManager::SPACE_FOUND) return "RedeemSpaceFound";
    // BLANK and DOWNLOADING end up here; ShowMessage writes a message without a key as it stands.
    return {};
}

bool Reachable() {
    return Network::internetReachability() != NetworkReachability::NotReachable;
}

}  // namespace

void RedeemCodeManager::Describe(TypeBuilder<RedeemCodeManager>& t) {
    t.field("input", &RedeemCodeManager::input)
        .field("submit", &RedeemCodeManager::submit)
        .field("fileNameToRead", &RedeemCodeManager::fileNameToRead)
        .field("ShowText", &RedeemCodeManager::ShowText)
        .setsText()
        .field("redeemCodePanel", &RedeemCodeManager::redeemCodePanel)
        .field("interiorFiles", &RedeemCodeManager::interiorFiles)
        .method("Submit", &RedeemCodeManager::Submit)
        .method("ShowPanel", &RedeemCodeManager::ShowPanel)
        .method("HidePanel", &RedeemCodeManager::HidePanel);
}

// The server folder is a build setting: content/project.json, "redeem": {"server": ..., "caFile": ...}.
void RedeemCodeManager::Awake() {
    const std::string where = engine::Content::dir + "/project.json: redeem";
    try {
        const engine::Json j = engine::ReadContentJsonIn("project.json");
        if (!j.contains("redeem") || !j["redeem"].is_object()) {
            LogError(where + ": missing; codes cannot be redeemed");
            return;
        }
        const engine::Json& r = j["redeem"];
        path = r.value("server", "");
        caFile = r.value("caFile", "");
    } catch (const std::exception& e) {
        LogError(where + ": " + e.what());
        return;
    }
    // back() is reached only when the prefix matched, so it is never called on an empty string.
    // Clearing the path makes AddressOf return an empty address, which DownloadFile answers with
    // WRONG_CODE.
    if (path.rfind("https://", 0) != 0 || path.back() != '/') {
        LogError(where + ".server: \"" + path +
                 "\" is not an https folder ending in '/'; codes cannot be redeemed");
        path.clear();
    }
    // A relative CA file is looked up in the content folder; one that starts with '/' is kept as
    // given.
    if (!caFile.empty() && caFile.front() != '/') caFile = engine::JoinPath(engine::Content::dir, caFile);
    // A bad name is only reported here and stays in the list; SaveFileOf applies the same test
    // again and refuses it.
    for (const std::string& name : interiorFiles)
        if (!IsPlainName(name))
            LogError(Component::path() + ": interiorFiles: \"" + name + "\" is not a plain file name");
}

void RedeemCodeManager::ShowPanel() {
    if (redeemCodePanel) redeemCodePanel->SetActive(true);
}

void RedeemCodeManager::HidePanel() {
    if (redeemCodePanel) redeemCodePanel->SetActive(false);
}

void RedeemCodeManager::SetSubmitInteractable(bool on) {
    if (submit) submit->interactable = on;
    // Set even when no button is assigned, so Submit still turns away a second call.
    busy_ = !on;
}

void RedeemCodeManager::ShowMessage(const std::string& message) {
    if (!ShowText) return;
    const std::string key = KeyOf(message);
    ShowText->text = key.empty() ? message : services::Localized(key, message, ShowText.get());
}

void RedeemCodeManager::Submit() {
    if (busy_) return;
    SetSubmitInteractable(false);
    fileNameToRead = input ? input->text : std::string();
    LogInfo("redeem code: " + fileNameToRead);
    // This message appears at once and stays until another replaces it, and the typed text is kept
    // for correction. MessageTextDisplayE would clear both.
    if (fileNameToRead.find(' ') != std::string::npos) {
        ShowMessage(SPACE_FOUND);
        SetSubmitInteractable(true);
        return;
    }
    if (SaveFileOf(fileNameToRead).empty()) {
        // Submit stays locked until the message routine ends, about 2.2 seconds later.
        StartCoroutine(MessageTextDisplayE(WRONG_CODE));
        return;
    }
    StartCoroutine(DownloadFile(fileNameToRead));
}

std::vector<std::string> RedeemCodeManager::MapInitialsToFileName(std::vector<std::string> parts) const {
    // Only the second part is mapped, and only an exact capital "C": "abc-C" becomes "abc" and
    // "Currency", while "abc-c" is left alone and later refused.
    if (parts.size() > 1 && parts[1] == "C") parts[1] = "Currency";
    for (const std::string& p : parts) LogInfo("redeem code part: " + p);
    return parts;
}

std::string RedeemCodeManager::SaveFileOf(const std::string& code) const {
    const std::vector<std::string> parts = MapInitialsToFileName(Split(code, '-'));
    if (parts.size() < 2) {
        LogInfo("redeem code \"" + code + "\": no suffix");
        return {};
    }
    // Parts after the second play no role in choosing the local file: "abc-Task-7" selects
    // "Task.dat", although the whole code still names the file on the server.
    const std::string& suffix = parts[1];
    // A suffix must be a base name from Rules(), or be both a plain name and listed in
    // interiorFiles. The empty suffix of "abc-" meets neither condition.
    const bool known = std::any_of(Rules().begin(), Rules().end(),
                                   [&](const SaveFileRule& r) { return r.baseName == suffix; }) ||
                       (IsPlainName(suffix) &&
                        std::find(interiorFiles.begin(), interiorFiles.end(), suffix) != interiorFiles.end());
    if (!known) {
        LogInfo("redeem code \"" + code + "\": \"" + suffix + "\" names no save file");
        return {};
    }
    return suffix + ".dat";
}

std::string RedeemCodeManager::pathForDocumentsFile(const std::string& code) const {
    const std::string file = SaveFileOf(code);
    return file.empty() ? std::string() : MyConstants::pathForDocumentsFile(file);
}

std::string RedeemCodeManager::AddressOf(const std::string& code) const {
    if (path.empty()) return {};
    return path + engine::Links::PercentEncode(code) + ".dat";
}

bool RedeemCodeManager::IsSaveDocumentFor(const std::string& bytes, const std::string& file) const {
    // Cuts the four characters of ".dat", so "Currency.dat" (12 characters) becomes "Currency"
    // (8). The min keeps the unsigned subtraction from wrapping when the name is shorter than
    // four.
    const std::string base = file.substr(0, file.size() - std::min<std::size_t>(4, file.size()));
    const std::vector<std::string_view>* allowed = &kInteriorElements;
    for (const SaveFileRule& r : Rules())
        if (r.baseName == base) allowed = &r.elements;
    pugi::xml_document doc;
    if (!doc.load_buffer(bytes.data(), bytes.size())) return false;
    pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "item") return false;
    bool owned = false;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        const std::string_view name = n.name();
        if (name == "Time") continue;
        // One element that belongs to another save file rejects the whole document: for
        // "Currency.dat", an item holding Time and Currency passes, but adding Burger fails it.
        if (std::find(allowed->begin(), allowed->end(), name) == allowed->end()) return false;
        owned = true;
    }
    // Still false when the item is empty or holds nothing but Time, so such a document cannot
    // replace a save.
    return owned;
}

bool RedeemCodeManager::WriteAllBytesToFile(const std::string& filePath, const std::string& bytes) {
    if (filePath.empty() || engine::SaveCommit::Blocked(filePath)) {
        LogError("redeem: " + (filePath.empty() ? std::string("no path") : filePath) + " cannot be written");
        return false;
    }
    // True means staged, not yet on disk; DownloadFile compares the file a frame later to learn
    // whether the write took place.
    engine::SaveCommit::Stage(filePath, bytes);
    return true;
}

std::optional<std::string> RedeemCodeManager::ReadAllBytesFile(const std::string& filePath) {
    auto bytes = engine::ReadFile(filePath);
    if (!bytes) LogWarn("redeem: " + filePath + " cannot be read");
    return bytes;
}

std::shared_ptr<HttpRequest> RedeemCodeManager::CheckWebsite(const std::string& address) const {
    engine::HttpOptions o;
    o.headOnly = true;
    o.extraCaFile = caFile;
    return HttpRequest::Get(address, o);
}

// The code is taken by value because the routine outlives the call that starts it; a reference
// could dangle after the first wait.
Routine RedeemCodeManager::DownloadFile(std::string code) {
    const std::string address = AddressOf(code);
    LogInfo("redeem: " + (address.empty() ? std::string("no server folder") : address));
    // Tested before the address, so a player who is offline is told so even when no server folder
    // is set.
    if (!Reachable()) {
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(NO_INTERNET));
        co_return;
    }
    if (address.empty()) {
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(WRONG_CODE));
        co_return;
    }
    // The existence check runs on the worker too: the frame never waits for the server.
    std::shared_ptr<HttpRequest> check = CheckWebsite(address);
    while (!check->isDone()) co_await NextFrame();
    // Whatever made the check fail, the player sees WRONG_CODE; the actual error goes to the log.
    if (!check->succeeded()) {
        LogInfo("redeem: " + address + ": " + check->error());
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(WRONG_CODE));
        co_return;
    }
    check.reset();

    engine::HttpOptions o;
    // Caps the download at 1024 * 1024 = 1,048,576 bytes, 1 MiB.
    o.maxBytes = kMaxBytes;
    o.extraCaFile = caFile;
    std::shared_ptr<HttpRequest> download = HttpRequest::Get(address, o);
    while (!download->isDone()) {
        LogInfo("redeem: downloading " + std::to_string(static_cast<int>(download->progress() * 100)) + "%");
        // Asked again on each frame, so a lost connection aborts the download and gets its own
        // message instead of ending as a wrong code.
        if (!Reachable()) {
            download->Abort();
            StartCoroutine(MessageTextDisplayE(NO_INTERNET));
            SetSubmitInteractable(true);
            co_return;
        }
        co_await NextFrame();
    }
    if (!download->succeeded()) {
        // Nothing is written; the player may try again at once.
        LogInfo("redeem: " + address + ": " + download->error());
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(WRONG_CODE));
        co_return;
    }
    const std::string file = SaveFileOf(code);
    // A successful answer may still be some other page or another owner's save, so the content is
    // checked before anything is staged.
    if (!IsSaveDocumentFor(download->bytes(), file)) {
        LogWarn("redeem: " + address + " is not a save document for " + file + "; nothing written");
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(WRONG_CODE));
        co_return;
    }
    const std::string target = MyConstants::pathForDocumentsFile(file);
    // Copied because the request is released on the next line, while the bytes are needed for
    // staging and for the comparison after the commit.
    const std::string bytes = download->bytes();
    download.reset();
    if (!WriteAllBytesToFile(target, bytes)) {
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(NOT_SAVED));
        co_return;
    }
    // The running owners read the new file (staged, so they see it now) before anything can save over it.
    const int owners = ReloadSaveFileOwners(file);
    co_await NextFrame();  // the frame's save commit has run
    // Compares the full content, not just whether the file exists, since an older save may already
    // be there.
    if (engine::ReadFile(target) != bytes) {
        LogError("redeem: " + target + " was not written");
        SetSubmitInteractable(true);
        StartCoroutine(MessageTextDisplayE(NOT_SAVED));
        co_return;
    }
    LogInfo("redeem: " + file + " restored (" + std::to_string(owners) + " owner(s) reloaded)");
    // Submit is still locked here, unlike on the failure paths above; the message routine unlocks
    // it when it ends.
    StartCoroutine(MessageTextDisplayE(DOWNLOADED));
}

Routine RedeemCodeManager::MessageTextDisplayE(std::string message) {
    if (input) {
        input->text.clear();
        input->UpdateDisplay();
    }
    // The field is emptied first, the message follows 0.2 seconds later, stays for two seconds and
    // is then overwritten with BLANK.
    co_await WaitForSeconds(0.2f);
    ShowMessage(message);
    co_await WaitForSeconds(2.f);
    ShowMessage(BLANK);
    // The only unlock after an unknown suffix or a finished restore, so leaving it out would keep
    // the panel locked after those.
    SetSubmitInteractable(true);
}
