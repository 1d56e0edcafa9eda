#pragma once

#include <string>
#include <string_view>

namespace testsupport {

// One line of the app peer's protocol, checked before anything runs. Words are separated by one space:
//
//     login DEVICE          the app started with that device's guest login remembered
//     close                 the app closed, as its player closes it (its storage stays; login starts it again)
//     show KEY              the friends screens and the home screen through the screen manager; "pve" plays
//                           against the computer as PLAY does once the deck is saved
//     click PATH | enter PATH | text PATH | frame PATH | visible PATH
//     type PATH TEXT        the rest of the line is the text
//     advance MS | settle | screen | popup | answer BUTTON | shoot NAME.png | quit
//     wait KEY [STEPS]      fake-clock steps of 100 ms (default 100) until the screen shows; with keys joined
//                           by ',' until one of them shows, which the answer names ("@popup": any popup)
//     run KEY [MS]          the loop turned in real time, the clock still, until the screen is current or MS
//                           (default 20000) have passed
//     launch                the app started with an empty store (its login page)
//     buy SKU               the store's sale of the plix pack begun as the shell begins it (a lack of plix), until
//                           the payment sheet shows
//
// In a real window (dozuzezo-app-peer --window), on the real clock, `wait` counts steps of 100 ms of real time, and:
//
//     window                the window's X11 id
//     where PATH [MS]       "X Y W H": where the object is drawn, in window coordinates, once it shows and has kept
//                           still for a few frames (MS, default 10000, of real time at most)
//     hit X Y               the object a click at that window point goes to: its names from the stage down
//     gone PATH [MS]        until the object now at the path no longer shows there (MS default 10000)
//     duel [MS]             the player's next move in the duel and where to tap for it (AppPeerWindow::duelMove;
//                           MS default 30000)
//     tree PATH             the names below the object, one a line, indented by depth, with where they are drawn
//
// parse() throws std::invalid_argument with a reason for anything else.
class AppPeerCommand {
public:
    enum class Verb {
        Login,
        Close,
        Show,
        Click,
        Type,
        Enter,
        Advance,
        Settle,
        Wait,
        Run,
        Text,
        Frame,
        Visible,
        Screen,
        Popup,
        Answer,
        Shoot,
        Quit,
        Launch,
        Window,
        Where,
        Gone,
        Hit,
        Duel,
        Tree,
        Buy
    };

    static constexpr std::size_t kMaxLine = 4096;

    static AppPeerCommand parse(std::string_view line);

    Verb verb = Verb::Quit;
    // The device, the screen key, the display path or the screenshot's name.
    std::string word;
    // What `type` types.
    std::string text;
    // The clock's milliseconds, the steps, the real milliseconds, the popup's button or a window point's x.
    long number = 0;
    // A window point's y.
    long second = 0;
};

} // namespace testsupport
