/*
 * Turns one line of text into a checked AppPeerCommand, or throws with a message that says what
 * the verb takes. The first space ends the verb's name, a table maps the name to a verb and an
 * argument shape, and a switch on that shape counts the arguments and passes them to the check for
 * a word, a path or a number. Nothing runs here and no state is kept between lines, so a refused
 * line leaves the app as it was.
 */
#include "support/AppPeerCommand.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

using Verb = AppPeerCommand::Verb;

// What each verb takes after its name.
enum class Takes {
    Nothing,
    Word,
    Path,
    PathAndText,
    Number,
    // Word shapes go through checkedWord, which refuses '/', while path shapes go through
    // checkedPath, which leaves the characters of the names open.
    WordAndOptionalNumber,
    PathAndOptionalNumber,
    OptionalNumber,
    TwoNumbers
};

// The bounds are inclusive and matter for shapes with a number; byDefault stands in when an
// optional number is left out and is not checked against them.
struct Grammar {
    std::string_view name;
    Verb verb;
    Takes takes;
    long min = 0;
    long max = 0;
    long byDefault = 0;
};

// Units depend on the verb: wait counts steps of 100 ms, so its default of 100 is 10 seconds,
// while run counts milliseconds, so 20000 is 20 seconds.
constexpr std::array kGrammar{
    Grammar{"login", Verb::Login, Takes::Word},
    Grammar{"close", Verb::Close, Takes::Nothing},
    Grammar{"show", Verb::Show, Takes::Word},
    Grammar{"click", Verb::Click, Takes::Path},
    Grammar{"type", Verb::Type, Takes::PathAndText},
    Grammar{"enter", Verb::Enter, Takes::Path},
    Grammar{"advance", Verb::Advance, Takes::Number, 1, 600000},
    Grammar{"settle", Verb::Settle, Takes::Nothing},
    Grammar{"wait", Verb::Wait, Takes::WordAndOptionalNumber, 1, 10000, 100},
    Grammar{"run", Verb::Run, Takes::WordAndOptionalNumber, 1, 60000, 20000},
    Grammar{"text", Verb::Text, Takes::Path},
    Grammar{"frame", Verb::Frame, Takes::Path},
    Grammar{"visible", Verb::Visible, Takes::Path},
    Grammar{"screen", Verb::Screen, Takes::Nothing},
    Grammar{"popup", Verb::Popup, Takes::Nothing},
    Grammar{"answer", Verb::Answer, Takes::Number, 0, 9},
    Grammar{"shoot", Verb::Shoot, Takes::Word},
    Grammar{"quit", Verb::Quit, Takes::Nothing},
    Grammar{"launch", Verb::Launch, Takes::Nothing},
    Grammar{"window", Verb::Window, Takes::Nothing},
    Grammar{"where", Verb::Where, Takes::PathAndOptionalNumber, 1, 60000, 10000},
    Grammar{"hit", Verb::Hit, Takes::TwoNumbers, 0, 10000},
    Grammar{"gone", Verb::Gone, Takes::PathAndOptionalNumber, 1, 60000, 10000},
    Grammar{"duel", Verb::Duel, Takes::OptionalNumber, 1, 60000, 30000},
    Grammar{"tree", Verb::Tree, Takes::Path},
    Grammar{"buy", Verb::Buy, Takes::Word},
};

// The exception reaches the peer's command loop, which answers "error WHY" and goes on with the
// next line.
[[noreturn]] void refuse(const std::string& why) {
    throw std::invalid_argument(why);
}

// The comma lets wait take a list of keys such as "a,b", and '@' lets it take "@popup".
bool wordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '.' || c == ',' || c == '@';
}

// Neighbouring spaces give empty words, and empty text gives one empty word, not none. The views
// point into the given text, so it must outlive them.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t space = text.find(' ', start);
        words.push_back(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space - start));
        if (space == std::string_view::npos) {
            break;
        }
        // After a trailing space start equals the size, and the loop runs once more to add the
        // last empty word: "a " gives "a" and "".
        start = space + 1;
    }
    return words;
}

std::string checkedWord(std::string_view name, std::string_view word) {
    if (word.empty() || word.size() > 64 || !std::all_of(word.begin(), word.end(), wordChar)) {
        refuse(fmt::format("{} takes one word of letters, digits, '_', '-', '.', ',' or '@' (at most 64), not \"{}\"",
                           name, word));
    }
    return std::string(word);
}

std::string checkedPath(std::string_view name, std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos) {
        refuse(fmt::format("{} takes a path of names joined by '/', not \"{}\"", name, path));
    }
    return std::string(path);
}

long checkedNumber(const Grammar& grammar, std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Comparing end with the end of the text refuses trailing characters such as "12x"; a value
    // too big for long comes back as an error from from_chars.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < grammar.min ||
        value > grammar.max) {
        refuse(fmt::format("{} takes a whole number from {} to {}, not \"{}\"", grammar.name, grammar.min, grammar.max,
                           text));
    }
    return value;
}

} // namespace

AppPeerCommand AppPeerCommand::parse(std::string_view line) {
    if (line.size() > kMaxLine) {
        refuse(fmt::format("a command line is at most {} bytes", kMaxLine));
    }
    // Without the cast, bytes from 0x80 up would be negative where char is signed and be refused,
    // and with them UTF-8 text.
    if (std::any_of(line.begin(), line.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; })) {
        refuse("a command line holds no control characters");
    }
    const std::size_t space = line.find(' ');
    const std::string_view name = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
    const auto grammar =
        std::find_if(kGrammar.begin(), kGrammar.end(), [&](const Grammar& g) { return g.name == name; });
    if (name.empty() || grammar == kGrammar.end()) {
        refuse(fmt::format("unknown command \"{}\"", name));
    }
    AppPeerCommand command;
    command.verb = grammar->verb;
    const auto words = split(rest);
    // Tells "close" from "close ": both leave rest empty and split into one empty word, but the
    // second has a space and is refused.
    const bool none = space == std::string_view::npos;
    auto count = [&](std::size_t wanted) {
        if (none ? wanted != 0 : words.size() != wanted) {
            refuse(fmt::format("{} takes {} argument{}", name, wanted, wanted == 1 ? "" : "s"));
        }
    };
    switch (grammar->takes) {
    case Takes::Nothing:
        count(0);
        break;
    case Takes::Word:
        count(1);
        command.word = checkedWord(name, words[0]);
        break;
    case Takes::Path:
        count(1);
        command.word = checkedPath(name, words[0]);
        break;
    case Takes::PathAndText: {
        if (none || words.size() < 2 || words[1].empty()) {
            refuse(fmt::format("{} takes a path and a text", name));
        }
        command.word = checkedPath(name, words[0]);
        // Taken from rest, not from the words, so spaces inside the text survive: "a/b x  y" gives
        // "x  y". An empty second word was refused above, so the text can't start with a space.
        command.text = std::string(rest.substr(words[0].size() + 1));
        break;
    }
    case Takes::Number:
        count(1);
        command.number = checkedNumber(*grammar, words[0]);
        break;
    case Takes::TwoNumbers:
        count(2);
        command.number = checkedNumber(*grammar, words[0]);
        command.second = checkedNumber(*grammar, words[1]);
        break;
    case Takes::OptionalNumber:
        if (!none && words.size() != 1) {
            refuse(fmt::format("{} takes at most a number", name));
        }
        command.number = none ? grammar->byDefault : checkedNumber(*grammar, words[0]);
        break;
    case Takes::WordAndOptionalNumber:
    case Takes::PathAndOptionalNumber: {
        const bool path = grammar->takes == Takes::PathAndOptionalNumber;
        if (none || words.size() > 2) {
            refuse(fmt::format("{} takes {} and at most a number", name, path ? "a path" : "a screen key"));
        }
        command.word = path ? checkedPath(name, words[0]) : checkedWord(name, words[0]);
        command.number = words.size() == 2 ? checkedNumber(*grammar, words[1]) : grammar->byDefault;
        break;
    }
    }
    // Five characters at least means that ".png" alone is refused.
    if (command.verb == Verb::Shoot &&
        (command.word.size() < 5 || command.word.compare(command.word.size() - 4, 4, ".png") != 0)) {
        refuse(fmt::format("shoot takes a file name ending in .png, not \"{}\"", command.word));
    }
    return command;
}

} // namespace testsupport
