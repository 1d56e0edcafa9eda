/*
 * Sends trace lines to the platform log and, once a stage is known, to an on-screen text area. All
 * functions share one static state: the stage, the console, its backdrop and the pending text.
 * Lines traced before init pile up in the pending text, and the first trace after the console
 * exists moves them there ahead of its own line. Both texts are cut from the front when they grow
 * past their limits.
 */
#include "framework/tools/MyTrace.h"

#include "framework/core/LogMgr.h"
#include "platform/core/Log.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"

namespace framework {

namespace {

// The stage is held weakly, so tracing does not keep it alive; the console and backdrop are owned
// here and outlive a stage that goes away.
struct State {
    std::weak_ptr<platform::Stage> stage;
    std::shared_ptr<platform::TextField> console;
    std::shared_ptr<platform::Shape> backdrop;
    std::string pending;
};

// Built on first use, so a trace made during static initialization already finds it.
State& state() {
    static State s;
    return s;
}

constexpr double kConsoleWidth = 300;
constexpr double kConsoleTop = 20;

// Keeps the last `limit` characters, cut after a line break when there is one.
void keepTail(std::string& text, std::size_t limit) {
    if (text.size() <= limit) {
        return;
    }
    // The limit counts bytes. With "one\ntwo\nsix" and a limit of 6, the cut starts at 5, finds
    // the break at 7 and leaves "six", so no half line stays at the top.
    std::size_t cut = text.size() - limit;
    std::size_t nl = text.find('\n', cut);
    if (nl != std::string::npos) {
        cut = nl + 1;
    }
    // Never inside a UTF-8 sequence.
    while (cut < text.size() && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        ++cut;
    }
    text.erase(0, cut);
}

std::string valueText(const nlohmann::json& value) {
    if (value.is_object()) {
        return "[object Object]";
    }
    if (value.is_array()) {
        std::string out;
        // Elements are joined by commas without brackets, so a nested array runs into its parent's
        // list; a null element leaves its place empty.
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) {
                out += ",";
            }
            out += value[i].is_null() ? std::string() : valueText(value[i]);
        }
        return out;
    }
    return LogMgr::text(value);
}

// The console, while it and its stage live.
platform::Stage* liveStage(State& s) {
    auto stage = s.stage.lock();
    return s.console && stage ? stage.get() : nullptr;
}

} // namespace

void MyTrace::init(const std::shared_ptr<platform::Stage>& stage) {
    // Stored before drawing, because drawTextField reads the stage from the shared state. Pending
    // lines are not shown yet; the next myTrace brings them in.
    state().stage = stage;
    drawTextField();
}

void MyTrace::drawTextField() {
    State& s = state();
    auto stage = s.stage.lock();
    if (!stage) {
        return;
    }
    double height = stage->stageHeight() - kConsoleTop;
    // A second call reuses both objects and only lays them out again for the current stage height,
    // so the console keeps its text.
    if (!s.console) {
        s.console = std::make_shared<platform::TextField>();
        s.backdrop = std::make_shared<platform::Shape>();
    }
    s.console->setY(kConsoleTop);
    s.console->setWidth(kConsoleWidth);
    s.console->setHeight(height);
    s.console->setTextColor(0xFFFFFF);
    s.console->setBackground(false);
    s.console->setMultiline(true);
    s.console->setWordWrap(true);
    s.console->setMouseEnabled(false);
    s.console->setSelectable(false);

    platform::Graphics& g = s.backdrop->graphics();
    g.clear();
    g.beginFill(0x000000, 0.7);
    g.drawRect(0, kConsoleTop, kConsoleWidth, height);
    g.endFill();

    // The backdrop goes in first so that the text is drawn over it.
    stage->addChild(s.backdrop);
    stage->addChild(s.console);
}

void MyTrace::myTrace(std::string_view text) {
    State& s = state();
    if (platform::Stage* stage = liveStage(s)) {
        // Children added to the stage since the last trace would cover the console, so both parts
        // are added again, in the same order, unless the console is already the last child.
        if (stage->numChildren() == 0 || stage->getChildAt(stage->numChildren() - 1) != s.console) {
            stage->addChild(s.backdrop);
            stage->addChild(s.console);
        }
        std::string added;
        if (!s.pending.empty()) {
            added += "\n" + s.pending;
            s.pending.clear();
        }
        added += "\n";
        added += text;
        // The joined text is built to learn its full size: past the limit the shortened text
        // replaces the old one, otherwise only the new part is appended.
        std::string all = s.console->text() + added;
        if (all.size() > kMaxConsoleChars) {
            keepTail(all, kMaxConsoleChars);
            s.console->setText(all);
        } else {
            s.console->appendText(added);
        }
        // Done after the text changes, since the last scroll position depends on it; the newest
        // line stays in view.
        s.console->setScrollV(s.console->maxScrollV());
    } else {
        s.pending += text;
        s.pending += "\n";
        keepTail(s.pending, kMaxPendingChars);
    }
    platform::Log::write(platform::Log::Level::Info, text);
}

void MyTrace::traceObject(const nlohmann::json& target, std::string_view msg, std::string_view tab) {
    // Ends the recursion: line() calls back for plain values too, and they have already been
    // printed.
    if (!target.is_object() && !target.is_array()) {
        return;
    }
    auto line = [&](const std::string& name, const nlohmann::json& value) {
        bool secret = LogMgr::isSecretField(name);
        myTrace(std::string(tab) + std::string(msg) + " - " + name + " : " +
                (secret ? std::string(LogMgr::kMask) : valueText(value)));
        // A secret field is not entered either, or the values inside it would be printed on the
        // lines below the mask.
        if (!secret && !value.is_null()) {
            traceObject(value, msg, std::string(tab) + "\t");
        }
    };
    if (target.is_object()) {
        for (const auto& [name, value] : target.items()) {
            line(name, value);
        }
    } else {
        // Array elements use their index as the name.
        for (std::size_t i = 0; i < target.size(); ++i) {
            line(std::to_string(i), target[i]);
        }
    }
}

const std::string& MyTrace::pendingText() {
    return state().pending;
}

std::string MyTrace::consoleText() {
    State& s = state();
    return s.console ? s.console->text() : std::string();
}

std::shared_ptr<platform::TextField> MyTrace::console() {
    return state().console;
}
std::shared_ptr<platform::Shape> MyTrace::backdrop() {
    return state().backdrop;
}

void MyTrace::resetForTesting() {
    State& s = state();
    if (auto stage = s.stage.lock()) {
        if (s.console && s.console->parent() != nullptr) {
            stage->removeChild(s.console.get());
        }
        if (s.backdrop && s.backdrop->parent() != nullptr) {
            stage->removeChild(s.backdrop.get());
        }
    }
    // Also forgets the stage, so later lines collect as pending until init is called again.
    s = State{};
}

} // namespace framework
