#pragma once

// What dozuzezo-app-peer answers about its app in a real SDL window (--window), so that a script can click where a
// person would: the window's X11 id, and where an object is drawn, in window coordinates (the stage's painted area
// mapped through the window's scale and letterbox). And a reader of command lines that never blocks the loop, which
// must keep turning for the window to show and take input between two commands.

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class DisplayObject;
} // namespace platform

namespace testsupport {

class AppSession;

class AppPeerWindow {
public:
    // Frames in a row that an object must show unchanged before `where` answers.
    static constexpr int kStillFrames = 3;

    explicit AppPeerWindow(AppSession& session) : session_(session) {}

    // The window's X11 id; throws when the window is not on an X server.
    std::string windowId() const;
    // The object of a display path (AppSession::find), or of one of the parts a person sees without a name:
    // "@action" (the app's big action button: PLAY at home), "@panel/NAME/..." (below the player panel) and
    // "@popup/N" (the button N of the popup showing).
    std::shared_ptr<platform::DisplayObject> part(const std::string& path) const;
    // "X Y W H" of the object of the path (part()), once it shows (visible with its parents, drawn on the stage with
    // some opacity) and has kept its place, opacity and the frames of its timelines for kStillFrames frames; throws
    // after withinMs of real time with what it lacked. Paths joined by ',' are alternatives: the first one found
    // counts, and the answer ends with it.
    std::string where(const std::string& path, double withinMs);
    // The object a click at the window point goes to (the stage's hit test), by its names from the stage down.
    std::string hit(double wx, double wy) const;
    // Waits until the object now at the path no longer shows there (gone, hidden or another in its place); throws
    // after withinMs of real time.
    std::string gone(const std::string& path, double withinMs);
    // The player's next move in the duel on screen, as a person makes it: "STATE X Y W H" with where to tap, once
    // the screen asks for a move other than the last one answered and its object keeps still. The states: "popup"
    // (the first button of a popup over the duel), "choose"
    // (a card of the bench), "send" (the preview's button that sends it), "keep" (a die not kept yet), "throw" (the
    // dice button once every die is kept), "result" (the result screen's close button) and "next" (its main button,
    // when it has no close button: the chest, or the next duel). "none" when no duel is
    // on screen, "wait" when withinMs of real time passed without a new move (the last move may then come again).
    std::string duelMove(double withinMs);
    // The names below the object, one a line, indented by depth, with where each is drawn on the stage ("-" when it
    // is not shown).
    std::string tree(const std::string& path) const;

private:
    struct Target;
    // Waits until the resolver gives an object that shows and keeps still; false after withinMs.
    bool waitStill(const std::function<Target()>& resolve, double withinMs, Target& found);
    std::string windowArea(const Target& target) const;

    AppSession& session_;
    // The last move answered: its state and object.
    std::string lastMove_;
    const void* lastTarget_ = nullptr;
};

// Lines from a file descriptor (standard input), read as far as they have come.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd) {}
    // A whole line when one has come, waiting at most waitMs for input (-1: as long as it takes).
    std::optional<std::string> next(int waitMs);
    // The input ended (no more lines after those already given).
    bool ended() const { return ended_ && buffer_.find('\n') == std::string::npos; }

private:
    std::optional<std::string> takeLine();
    int fd_;
    std::string buffer_;
    bool ended_ = false;
    // The rest of a line too long to be a command is dropped.
    bool skipping_ = false;
};

} // namespace testsupport
