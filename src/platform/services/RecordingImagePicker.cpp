/*
 * Both browse calls log their arguments and hand the scripted outcome to answer(), which turns it
 * into an optional choice for the callback; an empty optional means that nothing was chosen.
 */
#include "platform/services/RecordingImagePicker.h"

namespace platform {
namespace {

nlohmann::json box(const Rectangle& r) {
    return nlohmann::json::array({r.x, r.y, r.width, r.height});
}

} // namespace

void RecordingImagePicker::browseLibrary(const Rectangle& anchor, const Rectangle& popover, std::size_t maxBytes,
                                         Callback done) {
    answer(called("browseLibrary", {box(anchor), box(popover), maxBytes}), maxBytes, std::move(done));
}

void RecordingImagePicker::browseFile(const std::vector<Filter>& filters, std::size_t maxBytes, Callback done) {
    // Starts as an array, not null, so that a call without filters is logged with [].
    nlohmann::json list = nlohmann::json::array();
    for (const auto& filter : filters) {
        list.push_back({filter.description, filter.extensions});
    }
    answer(called("browseFile", {list, maxBytes}), maxBytes, std::move(done));
}

void RecordingImagePicker::answer(const ServiceOutcome& outcome, std::size_t maxBytes, Callback done) {
    std::optional<Choice> choice;
    // A success whose data is not an object, such as the default null, also chooses nothing.
    if (outcome.kind == ServiceOutcome::Kind::Success && outcome.data.is_object()) {
        if (outcome.data.contains("file")) {
            choice = readFile(outcome.data["file"].get<std::string>(), maxBytes);
        } else {
            Choice made;
            made.name = outcome.data.value("name", std::string("picture"));
            const auto bytes = outcome.data.value("bytes", std::vector<std::uint8_t>());
            made.size = bytes.size();
            // Over the limit, the choice keeps its true size but no bytes: 6 bytes with a limit of
            // 4 give size 6 and empty bytes.
            if (bytes.size() <= maxBytes) {
                made.bytes = bytes;
            }
            choice = std::move(made);
        }
    }
    answerLater(weak_from_this(), outcome.delayMs,
                [done = std::move(done), choice = std::move(choice)] { done(choice); });
}

} // namespace platform
