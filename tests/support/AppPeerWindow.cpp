/*
 * Tells a script where to click in a real window, and reads the script's command lines. where()
 * and duelMove() hand waitStill() a resolver that names the object wanted; it samples that object
 * frame by frame until its Look stops changing, and windowArea() turns the stage area into window
 * coordinates. duelMove() also depends on the call before it, through lastMove_ and lastTarget_.
 * LineReader stands apart: it keeps half a line in its buffer from one call to the next.
 */
#include "support/AppPeerWindow.h"

#include "app/DozuzeZOMobile.h"
#include "app/core/PopMessageMgr.h"
#include "app/core/ScreenMgr.h"
#include "app/gui/cards/CardGame.h"
#include "app/gui/cards/CardPreview.h"
#include "app/gui/common/BtnAction.h"
#include "app/gui/common/BtnSmall.h"
#include "app/gui/game/Dice.h"
#include "app/gui/game/GameDicePhase.h"
#include "app/gui/game/GameInterfaceDozuzeZO.h"
#include "app/gui/game/GameMatchResult.h"
#include "app/gui/player/PlayerInfos.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InteractiveObject.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/time/Loop.h"
#include "platform/window/Runtime.h"
#include "platform/window/SdlBackend.h"
#include "support/AppPeerCommand.h"
#include "support/AppSession.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <fmt/format.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

// What a person sees of an object; the same from frame to frame once it keeps still.
struct Look {
    bool shown = false;
    platform::Rectangle area;
    // The object's own opacity times that of each parent: 0.5 inside 0.5 gives 0.25.
    double alpha = 1;
    // The current frame of each movie clip from the object up to its root, so a parent's running
    // timeline also counts as movement.
    std::vector<int> frames;
    bool operator==(const Look&) const = default;
};

Look lookOf(const platform::DisplayObject& object) {
    Look look;
    const platform::Stage* stage = object.stage();
    // Off the stage there is nothing to measure: the default Look, which is not shown, is the
    // answer.
    if (!stage) {
        return look;
    }
    bool visible = true;
    for (const platform::DisplayObject* node = &object; node; node = node->parent()) {
        visible = visible && node->visible();
        look.alpha *= node->alpha();
        if (const auto* clip = dynamic_cast<const platform::MovieClip*>(node)) {
            look.frames.push_back(clip->currentFrame());
        }
    }
    // The damage tracking measured the area when it last drew the object; it skips what does not show.
    const platform::Rectangle whole{0, 0, static_cast<double>(stage->stageWidth()),
                                    static_cast<double>(stage->stageHeight())};
    // A hidden object may still carry the area of its last drawing, so its area is set empty here.
    // Cutting by the stage makes an object wholly outside it count as not shown.
    look.area = visible ? object.paintedArea().intersection(whole) : platform::Rectangle{};
    look.shown = visible && look.alpha > 0 && !look.area.isEmpty();
    return look;
}

platform::SdlBackend& windowOf(AppSession& session) {
    auto* backend = dynamic_cast<platform::SdlBackend*>(&session.runtime->backend());
    if (!backend) {
        throw std::runtime_error("no window: start the peer with --window");
    }
    return *backend;
}

} // namespace

std::string AppPeerWindow::windowId() const {
    // SDL reads the version in the struct before it fills the rest, so it must be set first.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // The subsystem is checked before info.x11 is read, because that member is part of a union and
    // holds an X11 window only under X11.
    if (SDL_GetWindowWMInfo(windowOf(session_).window(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        throw std::runtime_error("the window is not on an X server (SDL_VIDEODRIVER=x11 under a DISPLAY)");
    }
    return std::to_string(static_cast<unsigned long>(info.info.x11.window));
}

// What a resolver found in one frame. The state is the matching path for where() and the name of
// the move for duelMove(); waitStill() fills in the look.
struct AppPeerWindow::Target {
    // Empty when nothing is to be tapped.
    std::string state;
    std::shared_ptr<platform::DisplayObject> object;
    Look look;
};

// The first sight of an object gives a count of 0, and each equal sample after it adds one, so
// with kStillFrames at 3 it takes four equal samples in a row. A change of object, state or look
// starts the count again. On a timeout, found holds the last sample, from which where() tells what
// was lacking.
bool AppPeerWindow::waitStill(const std::function<Target()>& resolve, double withinMs, Target& found) {
    auto& loop = session_.runtime->loop();
    int stillFrames = 0;
    std::uint64_t sampledFrame = 0;
    found = {};
    return loop.runUntil(
        [&] {
            // Once a frame: the damage tracking measures what it draws.
            if (loop.frameCount() == sampledFrame) {
                // The condition may be asked several times between two frames; without this, one
                // drawing would be compared with itself and pass for stillness.
                return false;
            }
            sampledFrame = loop.frameCount();
            Target now = resolve();
            // "none" ends the wait at once and with true, though there is no object, so a caller
            // has to look at the state before it uses the area.
            if (now.state == "none") {
                found = std::move(now);
                return true;
            }
            if (now.object) {
                now.look = lookOf(*now.object);
            }
            const bool same =
                now.look.shown && now.object == found.object && now.state == found.state && now.look == found.look;
            stillFrames = same ? stillFrames + 1 : 0;
            found = std::move(now);
            return stillFrames >= kStillFrames;
        },
        withinMs);
}

std::string AppPeerWindow::windowArea(const Target& target) const {
    const auto& window = windowOf(session_);
    const auto& area = target.look.area;
    const platform::Point topLeft = window.toWindow(area.x, area.y);
    const platform::Point bottomRight = window.toWindow(area.right(), area.bottom());
    const double x1 = topLeft.x, y1 = topLeft.y, x2 = bottomRight.x, y2 = bottomRight.y;
    const long left = std::lround(x1), top = std::lround(y1);
    return fmt::format("{} {} {} {}", left, top, std::max(1L, std::lround(x2) - left),
                       std::max(1L, std::lround(y2) - top));
}

std::shared_ptr<platform::DisplayObject> AppPeerWindow::part(const std::string& path) const {
    if (path == "@action") {
        return session_.app ? session_.app->getBtnAction() : nullptr;
    }
    const std::string popup = "@popup/";
    if (path.rfind(popup, 0) == 0) {
        const auto& buttons = app::PopMessageMgr::gI()->buttons();
        const std::string index = path.substr(popup.size());
        const bool digit = index.size() == 1 && index[0] >= '0' && index[0] <= '9';
        // Anything but a single digit becomes buttons.size(), which the range check below turns
        // into null.
        const std::size_t n = digit ? static_cast<std::size_t>(index[0] - '0') : buttons.size();
        return n < buttons.size() && app::PopMessageMgr::gI()->currentDescriptor() ? buttons[n] : nullptr;
    }
    const std::string panel = "@panel/";
    if (path.rfind(panel, 0) == 0) {
        std::shared_ptr<platform::DisplayObject> node = session_.app ? session_.app->playerInfo() : nullptr;
        for (std::size_t start = panel.size(); node && start <= path.size();) {
            // std::min turns "no more slash" into the end of the path; start then passes the
            // path's size and the loop ends. Each name is looked for at any depth below the object
            // found before it.
            const std::size_t slash = std::min(path.find('/', start), path.size());
            node = AppSession::descendant(node, path.substr(start, slash - start));
            start = slash + 1;
        }
        return node;
    }
    return session_.find(path);
}

std::string AppPeerWindow::where(const std::string& paths, double withinMs) {
    // Called for its exception: without a window the command fails at once instead of after the
    // whole wait.
    windowOf(session_);
    std::vector<std::string> choices;
    for (std::size_t start = 0; start <= paths.size();) {
        const std::size_t comma = std::min(paths.find(',', start), paths.size());
        choices.push_back(paths.substr(start, comma - start));
        start = comma + 1;
    }
    Target found;
    const bool still = waitStill(
        [&] {
            // The choice is made anew for each sample, in the order given. An earlier path that is
            // on the stage but hidden still wins over a later one that shows.
            for (const auto& path : choices) {
                if (auto object = part(path)) {
                    return Target{path, object, {}};
                }
            }
            return Target{};
        },
        withinMs, found);
    if (!still) {
        // The reasons go from the greatest lack to the least, judged by the last sample taken.
        const char* why = !found.object ? "is not on the stage" : !found.look.shown ? "does not show" : "still moves";
        throw std::runtime_error(fmt::format("{} {} after {} ms", found.object ? found.state : paths, why, withinMs));
    }
    // With one path the answer is "10 20 30 40"; with "a,b" and b found it is "10 20 30 40 b".
    return windowArea(found) + (choices.size() > 1 ? " " + found.state : std::string());
}

std::string AppPeerWindow::hit(double wx, double wy) const {
    const auto& window = windowOf(session_);
    // The window's mapping is a scale and a shift: undone from two points.
    const platform::Point origin = window.toWindow(0, 0);
    const platform::Point unit = window.toWindow(1, 1);
    const double ox = origin.x, oy = origin.y, ux = unit.x, uy = unit.y;
    auto& stage = session_.runtime->stage();
    // Unit less origin is the scale. With the stage's origin at window point (100, 0) and its
    // point (1, 1) at (102, 2), the scale is 2 and the window point (300, 50) is the stage point
    // (100, 25).
    const platform::DisplayObject* target = stage.hitTarget((wx - ox) / (ux - ox), (wy - oy) / (uy - oy));
    std::string names;
    for (const platform::DisplayObject* node = target; node && node != &stage; node = node->parent()) {
        // The walk goes upwards, so each name is put in front of those gathered so far. It stops
        // before the stage, and a hit on the stage itself or on nothing leaves the names empty.
        names = (node->name().empty() ? "(unnamed)" : node->name()) + (names.empty() ? "" : "/" + names);
    }
    return names.empty() ? "(the stage)" : names;
}

std::string AppPeerWindow::gone(const std::string& path, double withinMs) {
    // Holding the object keeps it alive during the wait, so a new object cannot take its address
    // and be mistaken for it.
    const auto before = part(path);
    auto& loop = session_.runtime->loop();
    const bool went = loop.runUntil(
        [&] {
            const auto now = part(path);
            // An empty path at the start counts as gone already. Otherwise a null or another
            // object differs from before, so now is not null when its look is taken.
            return !before || now != before || !lookOf(*now).shown;
        },
        withinMs);
    if (!went) {
        throw std::runtime_error(fmt::format("{} still shows after {} ms", path, withinMs));
    }
    return {};
}

namespace {

// The result screen over the duel screen, or null.
std::shared_ptr<app::GameMatchResult> resultOn(const app::GameInterfaceDozuzeZO& screen) {
    for (int i = 0; i < screen.numChildren(); ++i) {
        if (auto shown = std::dynamic_pointer_cast<app::GameMatchResult>(screen.getChildAt(i))) {
            return shown;
        }
    }
    return nullptr;
}

} // namespace

// nextMove tries the moves in a fixed order: popup, result, preview, card choice, dice. A Target
// with an empty state means that nothing can be tapped yet and the wait goes on; "none" means that
// the current screen is not a duel.
std::string AppPeerWindow::duelMove(double withinMs) {
    windowOf(session_);
    auto nextMove = [this]() -> Target {
        auto screen = std::dynamic_pointer_cast<app::GameInterfaceDozuzeZO>(
            session_.app->screenMgr()->getCurrentScreenInstance());
        if (!screen) {
            return {"none", nullptr, {}};
        }
        // What pops up over the duel (a level reached, a league) is answered first.
        if (app::PopMessageMgr::gI()->currentDescriptor() && !app::PopMessageMgr::gI()->buttons().empty()) {
            return {"popup", app::PopMessageMgr::gI()->buttons().front(), {}};
        }
        if (const auto result = resultOn(*screen)) {
            if (!result->buttonsShown()) {
                return {};
            }
            // The close button is preferred while it shows; otherwise the main button leads on.
            const auto& close = result->closeButton();
            return close && lookOf(*close).shown ? Target{"result", close, {}}
                                                 : Target{"next", result->mainButton(), {}};
        }
        // While a preview is there nothing behind it is offered, even if its button has not come
        // yet.
        if (const auto& preview = screen->preview()) {
            return preview->btnAction() ? Target{"send", preview->btnAction(), {}} : Target{};
        }
        if (screen->choiceTextShown()) {
            for (const auto& card : screen->bench(0)) {
                if (card->active()) {
                    return {"choose", card->clipClick(), {}};
                }
            }
        }
        const auto& phase = screen->dicePhase();
        if (phase && phase->hasBox() && phase->rollingCount() == 0 && phase->button() && phase->button()->visible()) {
            // One die is given per call: with two dice not kept, two calls answer "keep", each
            // with its own die, and the call after them answers "throw".
            for (const auto& die : phase->dice()) {
                if (!die->keep()) {
                    return {"keep", die, {}};
                }
            }
            return {"throw", phase->button(), {}};
        }
        return {};
    };
    Target found;
    const bool still = waitStill(
        [&] {
            Target move = nextMove();
            // The move just answered counts only once its tap has changed something.
            if (move.state == "none" || (move.state == lastMove_ && move.object.get() == lastTarget_)) {
                // A repeated move becomes an empty Target, so the wait goes on until the screen
                // asks for something else. Both the state and the object must match: a second die
                // is a new move although its state is "keep" again.
                return move.state == "none" ? Target{"none", nullptr, {}} : Target{};
            }
            return move;
        },
        withinMs, found);
    // Tested before still, because waitStill() reports success for "none" and there is no area to
    // give.
    if (found.state == "none") {
        lastMove_.clear();
        lastTarget_ = nullptr;
        return "none";
    }
    // Forgetting the last move lets the next call offer it again, for a tap that had no effect.
    if (!still || found.state.empty()) {
        lastMove_.clear();
        lastTarget_ = nullptr;
        return "wait";
    }
    lastMove_ = found.state;
    // Kept for comparison alone; it does not keep the object alive.
    lastTarget_ = found.object.get();
    return found.state + " " + windowArea(found);
}

std::string AppPeerWindow::tree(const std::string& path) const {
    std::string out;
    struct Node {
        std::shared_ptr<platform::DisplayObject> object;
        int depth;
    };
    std::vector<Node> stack{{session_.get(path), 0}};
    while (!stack.empty()) {
        const Node node = stack.back();
        stack.pop_back();
        const Look look = lookOf(*node.object);
        const auto& a = look.area;
        // An empty string padded to twice the depth makes the indent: depth 3 gives six spaces.
        out += fmt::format("{:{}}{} {}\n", "", node.depth * 2,
                           node.object->name().empty() ? "(unnamed)" : node.object->name(),
                           look.shown ? fmt::format("{:.0f},{:.0f} {:.0f}x{:.0f}", a.x, a.y, a.width, a.height) : "-");
        if (auto* container = node.object->asContainer()) {
            // The children are pushed last to first, so the first is popped first and the lines
            // follow the display order, each parent before its children.
            for (int i = container->numChildren() - 1; i >= 0; --i) {
                if (auto child = container->getChildAt(i)) {
                    stack.push_back({child, node.depth + 1});
                }
            }
        }
    }
    return out;
}

// Takes one line off the buffer, without its newline. Half a line stays there until the rest comes
// or the input ends.
std::optional<std::string> LineReader::takeLine() {
    const std::size_t end = buffer_.find('\n');
    if (end == std::string::npos) {
        if (!ended_ || buffer_.empty()) {
            return std::nullopt;
        }
        // The last line had no newline.
        std::string line = std::move(buffer_);
        buffer_.clear();
        return line;
    }
    std::string line = buffer_.substr(0, end);
    buffer_.erase(0, end + 1);
    return line;
}

// Lines already buffered come first, so two commands that arrive in one read are given by two
// calls, the second without waiting. A call polls and reads at most once, and an empty result may
// only mean that nothing whole has come; ended() tells the end of the input.
std::optional<std::string> LineReader::next(int waitMs) {
    if (auto line = takeLine()) {
        return line;
    }
    if (ended_) {
        return std::nullopt;
    }
    pollfd input{fd_, POLLIN, 0};
    const int ready = ::poll(&input, 1, waitMs);
    // A signal that interrupts the poll is not an end of input; the caller just asks again.
    if (ready < 0 && errno != EINTR) {
        ended_ = true;
    }
    if (ready > 0) {
        char chunk[4096];
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        if (got > 0) {
            buffer_.append(chunk, static_cast<std::size_t>(got));
            if (skipping_) {
                const std::size_t end = buffer_.find('\n');
                skipping_ = end == std::string::npos;
                // Drops what still belongs to the overlong line, its newline included:
                // "xyz\nquit\n" leaves "quit\n". With no newline in sight the whole buffer goes
                // and the skipping continues.
                buffer_.erase(0, skipping_ ? std::string::npos : end + 1);
            }
        } else if (got == 0 || errno != EINTR) {
            ended_ = true;
        }
    }
    // A line far too long for a command is given as far as the parser needs to refuse it.
    if (buffer_.size() > 2 * AppPeerCommand::kMaxLine && buffer_.find('\n') == std::string::npos) {
        // With kMaxLine at 4096, more than 8192 bytes without a newline give a line of 4097, one
        // over the limit.
        std::string line = buffer_.substr(0, AppPeerCommand::kMaxLine + 1);
        buffer_.clear();
        skipping_ = true;
        return line;
    }
    return takeLine();
}

} // namespace testsupport
