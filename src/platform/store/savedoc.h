#pragma once
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

// The XML form of every save file: a root element `item` holding the owner's elements. Loading never throws;
// a damaged file is moved aside so the owner starts again from its defaults and the old bytes are kept.
// Saving stages the text for the frame's save commit (save_commit.h); loading sees what was staged.
namespace engine {

// Far above what the game writes (its biggest file, the task list, is a few tens of kilobytes, four
// levels deep): a larger or deeper document is a damaged file, so outside bytes cannot make a load or a
// save run away.
inline constexpr size_t kMaxSaveBytes = 1 << 20;
inline constexpr int kMaxSaveDepth = 16;

// An empty `item` root (made from the seed text, with every child and attribute removed).
pugi::xml_document NewSaveDocument();

// Appends `<Time value="..."/>` to the root with the wall clock's default date and time text.
void AppendTime(pugi::xml_document& doc);

// The document at PATH (as staged this frame, else on disk), or nullopt when there is none to use: the
// file is missing, or it cannot be read, is not a regular file, is larger or deeper than the limits above
// or is not a well-formed document with an `item` root. Such a file is moved aside (SaveCommit::SetAside)
// with one log line; when even that fails it is blocked: never written this run, said once.
std::optional<pugi::xml_document> LoadSaveDocument(const std::string& path);

// The document as saved: indented, with an XML declaration.
std::string SaveDocumentText(const pugi::xml_document& doc);
// Stages the document for PATH; the frame's commit writes it. False, logged, for no path.
bool SaveSaveDocument(const std::string& path, const pugi::xml_document& doc);

using FillNode = std::function<void(pugi::xml_node)>;

// Element replace: loads PATH (or starts a new document), empties the root's child ELEMENTNAME or creates it
// (dropping any later copies), lets FILL build its content, moves it to the end of the root and saves. False,
// logged, for a name that is not an XML name or a failed write.
bool ReplaceElement(const std::string& path, std::string_view elementName, const FillNode& fill);

// Record update: loads PATH, selects one element with XPATH (relative to the root, for example
// XPathAttrTest("Task", "id", id)), lets FILL set its values and saves. False, logged, when the file is
// missing or damaged, the query is invalid or selects no element, or the write fails.
bool UpdateRecord(const std::string& path, const std::string& xpath, const FillNode& fill);

// A string literal for an XPath query holding VALUE exactly, whatever quotes it contains, so a value can
// never change the query's shape.
std::string XPathLiteral(std::string_view value);
// `ELEMENT[@ATTR='VALUE']` with VALUE quoted by XPathLiteral; "" (logged) when ELEMENT or ATTR is not an
// XML name.
std::string XPathAttrTest(std::string_view element, std::string_view attr, std::string_view value);

bool IsXmlName(std::string_view name);

// The per-owner save queue that spaces record writes in time. A request while a write is in progress is
// listed; otherwise the record is written at once from the owner's current values and the owner is asked to
// call CheckInQueue after the queue's delay (through its delayed-call facility, so the wait is game time).
// CheckInQueue releases the queue and writes the first listed id, which starts the next wait. An id listed
// twice is written twice, each time with the values current then.
class SaveQueue {
  public:
    using Write = std::function<void(const std::string& id)>;
    using Schedule = std::function<void(float delaySeconds)>;

    // RELEASEAFTERWRITE: the queue is released as soon as a write is saved, not when the delay has passed
    // (the upgrade store's way); a request then only waits while a write is running.
    SaveQueue(float delaySeconds, Write write, Schedule schedule, bool releaseAfterWrite = false);

    void Request(const std::string& id);
    void CheckInQueue();
    // Writes every listed id now (each once) and releases the queue: on pause and quit nothing may wait.
    void Flush();
    // Forgets the list and releases the queue.
    void Clear();

    bool Busy() const { return busy_; }
    const std::vector<std::string>& Pending() const { return pending_; }
    float Delay() const { return delay_; }

  private:
    float delay_;
    Write write_;
    Schedule schedule_;
    bool releaseAfterWrite_;
    bool busy_ = false;
    std::vector<std::string> pending_;
};

}  // namespace engine
