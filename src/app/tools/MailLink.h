#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// A "mailto:" address for the mail composer with its subject and body percent-encoded, so that no text can add
// header fields or more recipients.
class MailLink final {
public:
    MailLink() = delete;

    // Null when `address` is not one plain address (local part, "@", domain; no blanks, "?", "&", "%", ",", ";").
    static std::optional<std::string> compose(std::string_view address, std::string_view subject,
                                              std::string_view body);
};

} // namespace app
