/*
 * Writes the save file that the task list later reads and updates, using the task definitions held
 * in gameplays. Awake runs LoadDetails, which builds the whole file through Savetask when none can
 * be loaded, and otherwise adds just the restaurants and tasks the file lacks. Both paths create
 * records through AppendGamePlay and AppendTask, so a completed file has the same layout as a new
 * one. Existing records are not rewritten, so progress in a loaded file is kept.
 */
#include "data/task_filling.h"

#include "data/my_constants.h"
#include "data/save_values.h"
#include "platform/store/savedoc.h"

TM_REGISTER(Task)
TM_REGISTER(Category)
TM_REGISTER(TAskFilling)

void Task::Describe(TypeBuilder<Task>& t) {
    t.field("id", &Task::id)
        .field("IsUnlock", &Task::IsUnlock)
        .field("Completed", &Task::Completed)
        .field("CurrentCount", &Task::CurrentCount)
        .field("Detail", &Task::Detail)
        .field("CoinsEarned", &Task::CoinsEarned)
        .field("XpEarned", &Task::XpEarned)
        .field("hasClaimed", &Task::hasClaimed)
        .field("TotalCount", &Task::TotalCount)
        .field("hintText", &Task::hintText);
}

void Category::Describe(TypeBuilder<Category>& t) {
    t.field("GamePlayName", &Category::GamePlayName).field("Tasks", &Category::Tasks);
}

void TAskFilling::Describe(TypeBuilder<TAskFilling>& t) {
    t.field("gameplays", &TAskFilling::gameplays)
        .field("Filename", &TAskFilling::Filename)
        .method("Savetask", &TAskFilling::Savetask)
        .method("LoadDetails", &TAskFilling::LoadDetails);
}

// On waking, so the file is there before any task list reads it.
void TAskFilling::Awake() {
    LoadDetails();
}

// The id is an attribute because _TaskManager selects a record by it. The other values are child
// elements that _TaskManager reads back by name, so a renamed one must change there too.
void TAskFilling::AppendTask(pugi::xml_node gameplay, const Task& task) {
    using engine::FormatBool;
    using engine::FormatInt;
    using savevalues::AddChild;
    pugi::xml_node n = gameplay.append_child("Task");
    savevalues::AddAttr(n, "id", task.id);
    AddChild(n, "IsUnlock", FormatBool(task.IsUnlock));
    AddChild(n, "Completed", FormatBool(task.Completed));
    AddChild(n, "CurrentCount", FormatInt(task.CurrentCount));
    AddChild(n, "Detail", task.Detail);
    AddChild(n, "CoinsEarned", FormatInt(task.CoinsEarned));
    AddChild(n, "XpEarned", FormatInt(task.XpEarned));
    AddChild(n, "hasClaimed", FormatBool(task.hasClaimed));
    AddChild(n, "TotalCount", FormatInt(task.TotalCount));
    AddChild(n, "hintText", task.hintText);
}

namespace {

pugi::xml_node AppendGamePlay(pugi::xml_node root, const Category& c) {
    pugi::xml_node g = root.append_child("GamePlay");
    savevalues::AddAttr(g, "name", c.GamePlayName);
    for (const Task& t : c.Tasks) TAskFilling::AppendTask(g, t);
    return g;
}

}  // namespace

// Replaces the file, so counters and claims reached so far are lost; LoadDetails calls it only
// when no file could be loaded.
void TAskFilling::Savetask() {
    pugi::xml_document doc = engine::NewSaveDocument();
    engine::AppendTime(doc);
    for (const Category& c : gameplays) AppendGamePlay(doc.document_element(), c);
    engine::SaveSaveDocument(MyConstants::pathForDocumentsFile(Filename), doc);
}

void TAskFilling::LoadDetails() {
    const std::string file = MyConstants::pathForDocumentsFile(Filename);
    std::optional<pugi::xml_document> doc = engine::LoadSaveDocument(file);
    if (!doc) {  // missing, or damaged and moved aside
        Savetask();
        return;
    }
    pugi::xml_node root = doc->document_element();
    for (const Category& c : gameplays) {
        const std::string query = engine::XPathAttrTest("GamePlay", "name", c.GamePlayName);
        pugi::xml_node g = query.empty() ? pugi::xml_node() : root.select_node(query.c_str()).node();
        if (!g) {
            engine::LogInfo("no gameplay");
            AppendGamePlay(root, c);
            continue;
        }
        // With 3 stored elements and 5 definitions, definitions 3 and 4 (counted from 0) are
        // appended. New definitions therefore belong at the end of a list: one put in the middle
        // would shift the others, and the last would be stored twice.
        size_t have = 0;
        for (pugi::xml_node n = g.first_child(); n; n = n.next_sibling())
            if (n.type() == pugi::node_element) ++have;
        if (have == c.Tasks.size()) continue;
        // Matched by position: an older file gains the definitions past its own count.
        for (size_t k = have; k < c.Tasks.size(); ++k) {
            engine::LogInfo("no task");
            AppendTask(g, c.Tasks[k]);
        }
        // The restaurant becomes the last child of the root; _TaskManager finds it by name, so
        // this order carries no meaning.
        root.append_move(g);
    }
    engine::SaveSaveDocument(file, *doc);
}
