/*
 * Loads, edits and stages XML save files, and spaces out write requests with SaveQueue.
 * LoadSaveDocument prefers bytes staged in SaveCommit over the disk and has a damaged file moved
 * aside. ReplaceElement and UpdateRecord load a document, let a callback fill one element and pass
 * the whole text on again. Saving goes through SaveCommit, so a true result means the text was
 * handed over, not that it is on disk. XPathLiteral and XPathAttrTest build queries of the kind
 * UpdateRecord takes.
 */
#include "platform/store/savedoc.h"

#include <algorithm>
#include <unordered_set>

#include "platform/base/datetime.h"
#include "platform/base/files.h"
#include "platform/base/log.h"
#include "platform/store/save_commit.h"

namespace engine {
namespace {

constexpr const char* kRootName = "item";

struct StringWriter : pugi::xml_writer {
    std::string out;
    void write(const void* data, size_t size) override { out.append(static_cast<const char*>(data), size); }
};

bool NameStart(unsigned char c) {
    // Bytes from 0x80 up are parts of UTF-8 characters and pass without a closer check; a colon
    // does not pass, so prefixed names are refused.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c >= 0x80;
}
bool NameChar(unsigned char c) {
    return NameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// How deep elements nest below the root, without recursion (a hostile file may nest very deep).
int Depth(pugi::xml_node root, int limit) {
    // The root counts as level 1, so an item that holds an a that holds a b gives 3. The walk
    // steps down to first children and climbs back until a node has a next sibling.
    int depth = 1, deepest = 1;
    pugi::xml_node n = root.first_child();
    while (n && n != root) {
        if (n.type() == pugi::node_element) {
            deepest = std::max(deepest, depth + 1);
            if (deepest > limit) return deepest;
        }
        if (n.first_child()) {
            n = n.first_child();
            ++depth;
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n != root) n = n.next_sibling();
    }
    return deepest;
}

// Why a parsed document is not a save file, or "" when it is one.
std::string Problem(const pugi::xml_document& doc, const pugi::xml_parse_result& result) {
    if (!result) return std::string(result.description()) + " at byte " + std::to_string(result.offset);
    if (Depth(doc.document_element(), kMaxSaveDepth) > kMaxSaveDepth)
        return "elements nest deeper than " + std::to_string(kMaxSaveDepth) + " levels";
    int roots = 0;
    // pugixml accepts several top-level elements, so they are counted here; other top-level nodes
    // such as comments do not count.
    for (pugi::xml_node n : doc.children())
        if (n.type() == pugi::node_element) ++roots;
    if (roots != 1) return "expected one root element, found " + std::to_string(roots);
    if (std::string_view(doc.document_element().name()) != kRootName)
        return std::string("root element is <") + doc.document_element().name() + ">, not <item>";
    return {};
}

}  // namespace

pugi::xml_document NewSaveDocument() {
    pugi::xml_document doc;
    doc.load_string("<item><name>wrench</name></item>");
    pugi::xml_node root = doc.document_element();
    root.remove_children();
    root.remove_attributes();
    return doc;
}

void AppendTime(pugi::xml_document& doc) {
    doc.document_element().append_child("Time").append_attribute("value").set_value(
        WallClock::Now().ToString().c_str());
}

std::optional<pugi::xml_document> LoadSaveDocument(const std::string& path) {
    if (SaveCommit::Blocked(path)) return std::nullopt;  // said once when it was blocked
    pugi::xml_document doc;
    // A file staged this frame is read as it will be written.
    if (const std::string* staged = SaveCommit::Staged(path)) {
        // Staged text is checked for syntax alone. When it fails, the file on disk is left where
        // it is, since it was not read.
        if (doc.load_buffer(staged->data(), staged->size())) return doc;
        LogError("save file " + path + ": the staged text does not parse");
        return std::nullopt;
    }
    FileRead read = ReadFileChecked(path, kMaxSaveBytes);
    // A missing file is not damage, so it is neither logged nor set aside.
    if (read.status == FileRead::Status::Missing) return std::nullopt;
    std::string problem = read.error;
    if (read.status == FileRead::Status::Ok) {
        // load_buffer has filled doc by the time Problem looks at it, because arguments are
        // evaluated before the call and doc is passed by reference.
        problem = Problem(doc, doc.load_buffer(read.bytes.data(), read.bytes.size()));
        if (problem.empty()) return doc;
    }
    // Damaged or unreadable: never written over. It goes aside, and its owner starts from defaults.
    if (std::optional<std::string> aside = SaveCommit::SetAside(path)) {
        LogWarn("save file " + path + " is damaged (" + problem + "); moved to " + *aside +
                ", starting from defaults");
    } else {
        SaveCommit::Block(path, problem);
    }
    return std::nullopt;
}

std::string SaveDocumentText(const pugi::xml_document& doc) {
    StringWriter writer;
    doc.save(writer, "  ", pugi::format_indent, pugi::encoding_utf8);
    return writer.out;
}

bool SaveSaveDocument(const std::string& path, const pugi::xml_document& doc) {
    if (path.empty()) {
        LogError("save file not written: no path");
        return false;
    }
    SaveCommit::Stage(path, SaveDocumentText(doc));
    return true;
}

bool ReplaceElement(const std::string& path, std::string_view elementName, const FillNode& fill) {
    if (!IsXmlName(elementName)) {
        LogError("save file " + path + ": \"" + std::string(elementName) + "\" is not an element name");
        return false;
    }
    std::optional<pugi::xml_document> loaded = LoadSaveDocument(path);
    pugi::xml_document doc = loaded ? std::move(*loaded) : NewSaveDocument();
    pugi::xml_node root = doc.document_element();
    // A string_view need not end in a NUL, which the pugixml calls below rely on.
    const std::string name(elementName);
    pugi::xml_node element = root.child(name.c_str());
    if (element) {
        element.remove_children();
        element.remove_attributes();
        // A second copy would be read on the next run once this one moves to the end: only one stays.
        for (pugi::xml_node extra = element.next_sibling(name.c_str()); extra;) {
            pugi::xml_node next = extra.next_sibling(name.c_str());
            root.remove_child(extra);
            extra = next;
        }
    } else {
        element = root.append_child(name.c_str());
    }
    fill(element);
    root.append_move(element);  // readers find elements by name, so the rewritten one may move to the end
    return SaveSaveDocument(path, doc);
}

bool UpdateRecord(const std::string& path, const std::string& xpath, const FillNode& fill) {
    std::optional<pugi::xml_document> doc = LoadSaveDocument(path);
    if (!doc) {
        LogError("save file " + path + ": record " + xpath + " not updated, the file is missing or damaged");
        return false;
    }
    pugi::xml_node record;
    try {
        // An empty query, which XPathAttrTest returns for a bad name, leaves record null and ends
        // at the "no record" message below.
        if (!xpath.empty()) record = doc->document_element().select_node(xpath.c_str()).node();
    } catch (const pugi::xpath_exception& e) {
        LogError("save file " + path + ": bad record query " + xpath + ": " + e.what());
        return false;
    }
    if (!record || record.type() != pugi::node_element) {
        LogError("save file " + path + ": no record " + xpath);
        return false;
    }
    // Unlike in ReplaceElement, the record still has its old attributes and children here, so fill
    // works on top of them.
    fill(record);
    return SaveSaveDocument(path, *doc);
}

std::string XPathLiteral(std::string_view value) {
    if (value.find('\'') == std::string_view::npos) return "'" + std::string(value) + "'";
    if (value.find('"') == std::string_view::npos) return "\"" + std::string(value) + "\"";
    // Both kinds of quote: XPath 1.0 has no escapes, so join the pieces around each apostrophe.
    std::string out = "concat(";
    size_t start = 0;
    for (;;) {
        size_t quote = value.find('\'', start);
        // Without a further apostrophe quote is npos, and the oversized count makes substr take
        // the rest. For example, a'b"c becomes concat('a', "'", 'b"c').
        out += "'" + std::string(value.substr(start, quote - start)) + "'";
        if (quote == std::string_view::npos) break;
        out += ", \"'\", ";
        start = quote + 1;
    }
    return out + ")";
}

std::string XPathAttrTest(std::string_view element, std::string_view attr, std::string_view value) {
    if (!IsXmlName(element) || !IsXmlName(attr)) {
        LogError("record query: \"" + std::string(element) + "\" / \"" + std::string(attr) +
                 "\" is not a name");
        return {};
    }
    // The names Slot and id with the value 3 give Slot[@id='3']. The names go in unquoted, which
    // is why they are checked above, while the value may hold quotes.
    return std::string(element) + "[@" + std::string(attr) + "=" + XPathLiteral(value) + "]";
}

bool IsXmlName(std::string_view name) {
    if (name.empty() || !NameStart(static_cast<unsigned char>(name[0]))) return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return NameChar(static_cast<unsigned char>(c)); });
}

SaveQueue::SaveQueue(float delaySeconds, Write write, Schedule schedule, bool releaseAfterWrite)
    : delay_(delaySeconds),
      write_(std::move(write)),
      schedule_(std::move(schedule)),
      releaseAfterWrite_(releaseAfterWrite) {}

// A busy queue stores the id, repeats included, and CheckInQueue takes the stored ids up in order
// of arrival.
void SaveQueue::Request(const std::string& id) {
    if (busy_) {
        pending_.push_back(id);
        return;
    }
    busy_ = true;
    // Scheduled before writing, so a write that throws cannot leave the queue locked for good.
    schedule_(delay_);
    write_(id);
    if (releaseAfterWrite_) busy_ = false;
}

void SaveQueue::CheckInQueue() {
    // Must be cleared first, or Request would put the id back at the end of the list. One id is
    // taken per call, so three waiting ids need three calls.
    busy_ = false;
    if (pending_.empty()) return;
    std::string id = std::move(pending_.front());
    pending_.erase(pending_.begin());
    Request(id);
}

void SaveQueue::Flush() {
    std::vector<std::string> ids;
    // Emptied by a swap before writing, so a write that makes a new request cannot change the list
    // being walked. Waiting ids a, b, a are written as a, b.
    ids.swap(pending_);
    busy_ = false;
    std::unordered_set<std::string> done;
    for (const std::string& id : ids)
        if (done.insert(id).second) write_(id);
}

// Waiting ids are dropped unwritten. A check-in scheduled earlier is not cancelled here; it finds
// an empty list unless new requests have come in.
void SaveQueue::Clear() {
    pending_.clear();
    busy_ = false;
}

}  // namespace engine
