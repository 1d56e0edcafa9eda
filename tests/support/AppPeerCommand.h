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
//     wait KEY [STEPS]      fake-clock steps of 100 ms (default 100) until the screen shows
//     run KEY [MS]          the loop turned in real time, the clock still, until the screen is current or MS
//                           (default 20000) have passed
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
        Quit
    };

    static constexpr std::size_t kMaxLine = 4096;

    static AppPeerCommand parse(std::string_view line);

    Verb verb = Verb::Quit;
    // The device, the screen key, the display path or the screenshot's name.
    std::string word;
    // What `type` types.
    std::string text;
    // The clock's milliseconds, the steps, the real milliseconds or the popup's button.
    long number = 0;
};

} // namespace testsupport
