/*
 * Runs a text script against the live engine line by line and stops at the first line that fails.
 * Run hands lines to RunLine, which cuts off a comment, splits the words and carries out the
 * command: input goes through the callbacks in env_, usually followed by a frame so the engine can
 * react, while checks find objects with FindPath, read them with ReadField and judge them with
 * Compare. A failing command leaves its message in error_, and Run puts the file name and line
 * number in front. quit_ ends the script early, and include calls Run again for another file.
 */
#include "app/script.h"

#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>
#include <sstream>

#include "platform/base/files.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace app {

using namespace engine;

namespace {

std::vector<std::string> Tokens(const std::string& line) {
    // Words split by spaces; "double quoted" words may hold spaces.
    std::vector<std::string> t;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // Spaces at the end of the line leave nothing to read; without this stop they would add an
        // empty last word.
        if (i >= line.size()) break;
        std::string w;
        if (line[i] == '"') {
            ++i;
            while (i < line.size() && line[i] != '"') w += line[i++];
            // Steps over the closing quote. When it is missing, the word runs to the end of the
            // line and i lands one past the size, which the loop conditions tolerate.
            ++i;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) w += line[i++];
        }
        // An empty pair of quotes still gives a word, so it counts as an argument.
        t.push_back(w);
    }
    return t;
}

// The rest of the line after `n` words, unquoted: values may contain spaces.
std::string RestAfter(const std::string& line, size_t n) {
    size_t i = 0;
    for (size_t k = 0; k < n; ++k) {
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        // A quoted word is skipped as one, as in Tokens, so that word n here is the same word as
        // t[n] in RunLine.
        if (i < line.size() && line[i] == '"') {
            i = line.find('"', i + 1);
            i = i == std::string::npos ? line.size() : i + 1;
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
        }
    }
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    std::string r = line.substr(i);
    while (!r.empty() && std::isspace(static_cast<unsigned char>(r.back()))) r.pop_back();
    // One pair of quotes around the whole rest is dropped, so "My Button" and My Button give the
    // same value.
    if (r.size() >= 2 && r.front() == '"' && r.back() == '"') r = r.substr(1, r.size() - 2);
    return r;
}

// The whole text must be a number: "2.5" passes, "2.5s" and the empty text fail. The plus sign is
// skipped by hand because std::from_chars does not accept one.
bool ParseNum(const std::string& s, double& v) {
    const char* b = s.data();
    const char* e = b + s.size();
    if (b != e && *b == '+') ++b;
    auto r = std::from_chars(b, e, v);
    return r.ec == std::errc() && r.ptr == e;
}

// All numbers in a text such as "(1, 2.5, 0)"; false when anything else is there.
bool NumberList(const std::string& s, std::vector<double>& out) {
    std::string cur;
    // Turns the characters gathered so far into a number. An empty piece is fine, since ", " holds
    // two separators in a row with nothing between them.
    auto flush = [&] {
        if (cur.empty()) return true;
        double v;
        if (!ParseNum(cur, v)) return false;
        out.push_back(v);
        cur.clear();
        return true;
    };
    for (char ch : s) {
        if (ch == '(' || ch == ')' || ch == ',' || ch == ' ' || ch == '[' || ch == ']') {
            if (!flush()) return false;
        } else {
            cur += ch;
        }
    }
    // The last number may have no separator after it, so it is flushed here. A text without
    // numbers, such as "()", counts as not a list, which makes Compare fall back to text.
    return flush() && !out.empty();
}

// Writes the object's line before its children's, two spaces deeper per level, for example "  Door
// (inactive) [Transform, Image]" at depth 1. The mark follows the object's own flag, so a child
// switched off only through its parent is not marked.
void Dump(GameObject* g, int depth, const std::function<void(const std::string&)>& out) {
    std::string line(static_cast<size_t>(depth) * 2, ' ');
    line += g->name() + (g->activeSelf() ? "" : " (inactive)") + " [";
    for (size_t i = 0; i < g->components().size(); ++i)
        line += (i ? ", " : "") + g->components()[i]->type().name;
    out(line + "]");
    for (Transform* c : g->transform()->children()) Dump(c->gameObject(), depth + 1, out);
}

}  // namespace

namespace {
// Below ROOT: names joined by '/'; a part "#N" is the N-th child whatever its name (a spawned copy whose
// template a seed chose).
Transform* FindBelow(Transform* root, const std::string& rel) {
    Transform* cur = root;
    size_t start = 0;
    while (cur && start <= rel.size()) {
        const size_t slash = rel.find('/', start);
        const std::string part =
            rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // "#0" is the first child. A lone "#" or "#2x" is not a number and is looked up as a name.
        if (part.size() > 1 && part[0] == '#' &&
            part.find_first_not_of("0123456789", 1) == std::string::npos) {
            const int i = std::stoi(part.substr(1));
            cur = i < cur->childCount() ? cur->GetChild(i) : nullptr;
        } else {
            Transform* next = nullptr;
            // The first child with the name wins, and the search does not come back to try a later
            // sibling of the same name. Use "#N" to reach that one.
            for (int i = 0; i < cur->childCount() && !next; ++i)
                if (cur->GetChild(i)->gameObject()->name() == part) next = cur->GetChild(i);
            cur = next;
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return cur;
}
}  // namespace

GameObject* ScriptRunner::FindPath(const std::string& path) {
    World& w = World::Get();
    size_t slash = path.find('/');
    std::string root = path.substr(0, slash);
    // The active scene is searched before the persistent one, so its object wins when both hold
    // the same path.
    for (int sid : {w.activeSceneId, World::kPersistentScene}) {
        for (GameObject* r : w.Roots(sid)) {
            if (r->name() != root) continue;
            if (slash == std::string::npos) return r;
            // When the rest of the path is not below this root, the search goes on, because
            // another root may have the same name.
            if (Transform* t = FindBelow(r->transform(), path.substr(slash + 1))) return t->gameObject();
        }
    }
    return nullptr;
}

std::optional<std::string> ScriptRunner::ReadField(const std::string& target, const std::string& field,
                                                   std::string& err) {
    std::string path = target, comp;
    // Splits at the last colon, so "Menu/Play:Button" gives the path "Menu/Play" and the component
    // "Button".
    if (size_t colon = target.rfind(':'); colon != std::string::npos) {
        path = target.substr(0, colon);
        comp = target.substr(colon + 1);
    }
    GameObject* g = FindPath(path);
    if (!g) {
        err = "no object '" + path + "'";
        return std::nullopt;
    }
    auto fieldOf = [&](Component* c) -> std::optional<std::string> {
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = c->type().FindField(field, &owner);
        // An empty result here means only that this component lacks the field; the caller decides
        // whether that is an error or whether to try the next component.
        if (!f) return std::nullopt;
        // The field may be declared by a base type, so the component is first converted to the
        // type that owns the field, and the text is read from there.
        return f->text(owner->fromObject(c));
    };
    if (!comp.empty()) {
        Component* c = g->GetComponent(comp);
        if (!c) {
            err = "'" + path + "' has no component '" + comp + "'";
            return std::nullopt;
        }
        if (auto v = fieldOf(c)) return v;
        err = comp + " has no field '" + field + "'";
        return std::nullopt;
    }
    Transform* t = g->transform();
    // These names belong to the object itself and come before component fields. A component field
    // with the same name can be read by naming the component in the target.
    if (field == "active") return g->activeSelf() ? "true" : "false";
    if (field == "activeInHierarchy") return g->activeInHierarchy() ? "true" : "false";
    if (field == "childCount") return std::to_string(t->childCount());
    if (field == "name") return g->name();
    if (field == "position") return FieldCodec<Vector3>::Text(t->position());
    // Without a named component, the first one in the object's order that has the field answers.
    for (auto& c : g->components())
        if (auto v = fieldOf(c.get())) return v;
    err = "no component of '" + path + "' has a field '" + field + "'";
    return std::nullopt;
}

bool ScriptRunner::Compare(const std::string& actual, const std::string& op, const std::string& expected,
                           std::string& err) {
    static const char* ops[] = {"==", "!=", "<", "<=", ">", ">="};
    if (std::find(std::begin(ops), std::end(ops), op) == std::end(ops)) {
        err = "unknown operator '" + op + "'";
        return false;
    }
    std::vector<double> a, e;
    // Both sides must be number lists of the same length. Otherwise the values are compared as
    // plain text, so "(1, 2)" and "(1, 2, 0)" are simply different.
    bool numeric = NumberList(actual, a) && NumberList(expected, e) && a.size() == e.size();
    bool ok;
    if (numeric) {
        // The tolerance is 0.0001 for expected values up to 1 in size and grows in proportion
        // above that: 0.01 for an expected 100. It hides rounding in floats that went through
        // text.
        auto close = [](double x, double y) {
            return std::fabs(x - y) <= 1e-4 * std::max(1.0, std::fabs(y));
        };
        if (op == "==" || op == "!=") {
            bool eq = true;
            for (size_t i = 0; i < a.size(); ++i) eq = eq && close(a[i], e[i]);
            // Lists are equal when their numbers are close pair by pair; "!=" passes as soon as
            // one pair is not.
            ok = (op == "==") == eq;
        } else if (a.size() != 1) {
            err = "'" + op + "' compares single numbers";
            return false;
        } else {
            double x = a[0], y = e[0];
            // Close numbers count as equal for ordering too. With 5 expected the tolerance is
            // 0.0005, so 4.9999 fails "<" but passes "<=" and ">=".
            ok = op == "<"    ? x < y && !close(x, y)
                 : op == "<=" ? x <= y || close(x, y)
                 : op == ">"  ? x > y && !close(x, y)
                              : x >= y || close(x, y);
        }
    } else if (op == "==" || op == "!=") {
        ok = (op == "==") == (actual == expected);
    } else {
        err = "'" + actual + "' and '" + expected + "' are not numbers";
        return false;
    }
    // A comparison that ran but did not hold is reported here, while one that could not be made
    // has returned earlier with its own message.
    if (!ok) err = "expected " + op + " " + expected + ", got " + actual;
    return ok;
}

bool ScriptRunner::Wait(double seconds) {
    // Time is turned into whole fixed steps: half a second at 1/60 is 30 frames. Zero or negative
    // time runs none.
    long n = std::lround(seconds / env_.dt);
    for (long i = 0; i < n && !quit_; ++i) env_.frame();
    return true;
}

bool ScriptRunner::RunLine(const std::string& raw) {
    std::string line = raw;
    // The first '#' starts a comment when it opens the line or follows a space, so the child
    // number in "Root/#2" stays part of the path.
    if (size_t h = line.find('#');
        h != std::string::npos && (h == 0 || std::isspace(static_cast<unsigned char>(line[h - 1]))))
        line = line.substr(0, h);
    auto t = Tokens(line);
    // Blank and comment lines succeed without running a frame.
    if (t.empty()) return true;
    const std::string& cmd = t[0];
    // Checks that n words follow the command. It must come before t[n] is read; the `&&` and `||`
    // chains below rely on that order.
    auto need = [&](size_t n) {
        if (t.size() < n + 1) {
            error_ = "'" + cmd + "' needs " + std::to_string(n) + " argument" + (n == 1 ? "" : "s");
            return false;
        }
        return true;
    };
    auto number = [&](const std::string& s, double& v) {
        if (ParseNum(s, v)) return true;
        error_ = "'" + s + "' is not a number";
        return false;
    };
    // Finds where to touch an object. Missing, inactive and unplaced objects get separate
    // messages, so a failed script tells which of the three happened.
    auto objectPoint = [&](const std::string& path, Vector2& p) {
        GameObject* g = FindPath(path);
        if (!g) return Fail("no object '" + path + "'");
        if (!g->activeInHierarchy()) return Fail("'" + path + "' is not active");
        auto sp = env_.screenPoint(g);
        if (!sp) return Fail("'" + path + "' has nothing on screen to touch");
        p = *sp;
        return true;
    };
    if (cmd == "wait") {
        double s;
        return need(1) && number(t[1], s) && Wait(s);
    }
    if (cmd == "frames") {
        double n;
        if (!need(1) || !number(t[1], n)) return false;
        // The count is rounded to the nearest whole number, and a quit during a frame ends the
        // loop.
        for (long i = 0; i < std::lround(n) && !quit_; ++i) env_.frame();
        return true;
    }
    if (cmd == "tap" || cmd == "press" || cmd == "release") {
        Vector2 p;
        if (!need(1) || !objectPoint(RestAfter(line, 1), p)) return false;
        // A tap is a press and a release with a frame after each, so the engine sees them in
        // separate frames. The point is taken once before the press, so the release lands there
        // even if the object has moved.
        if (cmd != "release") {
            env_.pointer(0, p);
            env_.frame();
        }
        if (cmd != "press") {
            env_.pointer(2, p);
            env_.frame();
        }
        return true;
    }
    if (cmd == "tap-at") {
        double x, y;
        if (!need(2) || !number(t[1], x) || !number(t[2], y)) return false;
        Vector2 p{static_cast<float>(x), static_cast<float>(y)};
        env_.pointer(0, p);
        env_.frame();
        env_.pointer(2, p);
        env_.frame();
        return true;
    }
    if (cmd == "drag") {
        // drag PATH DX DY SECONDS: press on the object, move in steps, release at the end.
        if (!need(4)) return false;
        double dx, dy, secs;
        if (!number(t[t.size() - 3], dx) || !number(t[t.size() - 2], dy) || !number(t[t.size() - 1], secs))
            return false;
        std::string path;
        // The last three words are the numbers and what lies between is the path, so it may hold
        // spaces without quotes: "drag My Knob 50 0 1" moves "My Knob".
        for (size_t i = 1; i + 3 < t.size(); ++i) path += (i > 1 ? " " : "") + t[i];
        Vector2 p;
        if (!objectPoint(path, p)) return false;
        env_.pointer(0, p);
        env_.frame();
        // At least one move is sent, even for a drag of zero seconds.
        long n = std::max(1L, std::lround(secs / env_.dt));
        for (long i = 1; i <= n; ++i) {
            // Runs from 1/n up to 1, so the last move already reaches the end point and the
            // release happens there without a jump.
            float f = static_cast<float>(i) / static_cast<float>(n);
            env_.pointer(1, {p.x + static_cast<float>(dx) * f, p.y + static_cast<float>(dy) * f});
            env_.frame();
        }
        env_.pointer(2, {p.x + static_cast<float>(dx), p.y + static_cast<float>(dy)});
        env_.frame();
        return true;
    }
    if (cmd == "key") {
        if (!need(1)) return false;
        // Checked first because env_.key returns nothing and could not report a bad name.
        if (!env_.keyKnown(t[1])) return Fail("unknown key '" + t[1] + "'");
        env_.key(t[1], true);
        env_.frame();
        env_.key(t[1], false);
        env_.frame();
        return true;
    }
    if (cmd == "type") {
        env_.typeText(RestAfter(line, 1));
        env_.frame();
        return true;
    }
    if (cmd == "app-pause" || cmd == "app-resume") {
        env_.appPause(cmd == "app-pause");
        env_.frame();
        return true;
    }
    if (cmd == "quit") {
        env_.quit();
        // The flag stays set, so after an included script quits, the scripts that included it stop
        // as well. Quitting counts as success.
        quit_ = true;
        return true;
    }
    if (cmd == "clock") {
        if (!need(1)) return false;
        if (!env_.clock(t[1])) return Fail("clock needs +SECONDS or an ISO time, not '" + t[1] + "'");
        return true;
    }
    if (cmd == "ads") {
        if (!need(1)) return false;
        if (t[1] == "complete") return env_.ads(t[1]) || Fail("ads complete: no advertisement on screen");
        return env_.ads(t[1]) || Fail("ads " + t[1] + ": no such mode (none, instant, normal, or complete)");
    }
    if (cmd == "network") {
        if (!need(1)) return false;
        return env_.network(t[1]) ||
               Fail("network " + t[1] + ": no such mode (auto, reachable, unreachable)");
    }
    if (cmd == "expect-scene") {
        if (!need(1)) return false;
        std::string active = SceneManager::GetActiveScene().name;
        return active == t[1] || Fail("expected scene " + t[1] + ", the active scene is " + active);
    }
    if (cmd == "expect") {
        if (!need(4)) return false;
        std::string err;
        auto v = ReadField(t[1], t[2], err);
        if (!v) return Fail(err);
        // The value is the rest of the line after four words, so "expect Box position == (1, 2,
        // 0)" needs no quotes. Compare runs before Fail and fills err for its message.
        return Compare(*v, t[3], RestAfter(line, 4), err) || Fail(t[1] + " " + t[2] + ": " + err);
    }
    if (cmd == "expect-setting") {
        if (!need(3)) return false;
        auto v = env_.setting(t[1]);
        std::string err;
        // A missing setting compares as the text "(absent)", so a script can check for absence
        // with "== (absent)".
        return Compare(v ? *v : std::string("(absent)"), t[2], RestAfter(line, 3), err) ||
               Fail("setting " + t[1] + ": " + err);
    }
    if (cmd == "expect-xml") {
        if (!need(4)) return false;
        std::string path = env_.savePath(t[1]);
        if (path.empty()) return Fail("'" + t[1] + "' is not a save file name");
        pugi::xml_document doc;
        if (!doc.load_file(path.c_str())) return Fail("cannot read " + t[1] + " as XML");
        std::string value;
        try {
            pugi::xpath_query q(t[2].c_str());
            // A path to nodes uses the first match, taking an attribute's value or an element's
            // text. Finding nothing fails even with "!=".
            if (q.return_type() == pugi::xpath_type_node_set) {
                pugi::xpath_node_set ns = q.evaluate_node_set(doc);
                if (ns.empty()) return Fail(t[1] + ": nothing at " + t[2]);
                value =
                    ns.first().attribute() ? ns.first().attribute().value() : ns.first().node().text().get();
            } else {
                // Other expressions give their result as text: "count(//Item)" becomes "3", which
                // Compare then reads as a number.
                value = q.evaluate_string(doc);
            }
        } catch (const pugi::xpath_exception& e) {
            return Fail(std::string("bad XPath: ") + e.what());
        }
        std::string err;
        return Compare(value, t[3], RestAfter(line, 4), err) || Fail(t[1] + " " + t[2] + ": " + err);
    }
    if (cmd == "include") {
        // Runs another script's lines here (its "#!" line is a comment); a path is relative to this script.
        if (!need(1)) return false;
        // Eight nested includes are allowed and the ninth fails, which also ends a script that
        // includes itself.
        if (depth_ >= 8) return Fail("include: scripts include each other too deep");
        const std::string rest = RestAfter(line, 1);
        const std::string path = rest.front() == '/' ? rest : JoinPath(ParentPath(file_), rest);
        auto text = ReadFile(path);
        if (!text) return Fail("include: cannot read " + path);
        ++depth_;
        const int rc = Run(*text, path);
        --depth_;
        // The inner Run has already set error_, so Fail is not called. The outer Run adds its own
        // place, giving "a.txt:5: b.txt:3: ..." for nested scripts.
        return rc == 0;
    }
    if (cmd == "expect-analytics") {
        // SERVICE|NAME, or SERVICE|NAME|PARAMETER|VALUE: some line of analytics.jsonl says exactly that.
        if (!need(1)) return false;
        const std::string want = RestAfter(line, 1);
        std::istringstream in(ReadFile(env_.savePath("analytics.jsonl")).value_or(""));
        for (std::string l; std::getline(in, l);) {
            // With exceptions off, a broken line yields a value that is not an object and is
            // skipped below.
            const nlohmann::json j = nlohmann::json::parse(l, nullptr, false);
            if (!j.is_object()) continue;
            std::string got = j.value("service", "") + "|" + j.value("name", "");
            // An event with a parameter matches only the four-part form: "S|N" does not match an
            // event recorded as "S|N|P|V".
            if (j.contains("parameter")) got += "|" + j.value("parameter", "") + "|" + j.value("value", "");
            if (got == want) return true;
        }
        return Fail("analytics.jsonl has no event " + want);
    }
    if (cmd == "print") {
        if (!need(2)) return false;
        std::string err;
        auto v = ReadField(t[1], t[2], err);
        if (!v) return Fail(err);
        env_.out(t[1] + " " + t[2] + " = " + *v);
        return true;
    }
    if (cmd == "dump") {
        if (t.size() > 1) {
            GameObject* g = FindPath(RestAfter(line, 1));
            if (!g) return Fail("no object '" + RestAfter(line, 1) + "'");
            Dump(g, 0, env_.out);
        } else {
            World& w = World::Get();
            // Without a path, the roots of the active scene are written first, then those of the
            // persistent one.
            for (int sid : {w.activeSceneId, World::kPersistentScene})
                for (GameObject* r : w.Roots(sid)) Dump(r, 0, env_.out);
        }
        return true;
    }
    if (cmd == "screenshot") {
        if (!need(1)) return false;
        return env_.screenshot(t[1]) || Fail("screenshot " + t[1] + " failed");
    }
    return Fail("unknown command '" + cmd + "'");
}

int ScriptRunner::Run(const std::string& text, const std::string& fileName) {
    const std::string outer = file_;
    file_ = fileName;
    // Puts the outer script's name back on each way out, including a failure, so later includes in
    // the outer script are resolved against its own folder.
    struct Restore {
        std::string& file;
        std::string name;
        ~Restore() { file = name; }
    } restore{file_, outer};
    std::istringstream in(text);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        // Blank and comment lines are counted too, so the reported number matches the one in a
        // text editor.
        ++n;
        if (!RunLine(line)) {
            error_ = fileName + ":" + std::to_string(n) + ": " + error_;
            return 1;
        }
        if (quit_) break;
    }
    return 0;
}

}  // namespace app
