// What the social network's graph service and its pages hand back: the first byte picks the HTTP status's hundreds,
// the rest is an answer body and, the same bytes, an address a page went to. Neither may fail other than by its
// error record, and an answer is either data or an error with a type and a message.
#include "framework/social/GraphReply.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int status = 100 * (1 + data[0] % 5);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const framework::GraphReply::Answer answer = framework::GraphReply::read(status, text);
    if (answer.failed()) {
        if (!answer.data.is_null() || !answer.error["type"].is_string() || !answer.error["message"].is_string()) {
            std::abort();
        }
    } else if (status >= 400) {
        std::abort();
    }
    framework::GraphReply::listOf(answer.data);
    const framework::GraphReply::Redirect redirect = framework::GraphReply::redirect(text);
    if (redirect.expiresIn < 0) {
        std::abort();
    }
    if (auto decoded = framework::GraphReply::decode(framework::GraphReply::encode(text));
        !decoded || *decoded != text) {
        std::abort();
    }
    return 0;
}
