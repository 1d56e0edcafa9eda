#pragma once

#include "content/GameContent.h"
#include "standin/Incoming.h"

#include <httplib.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace standin {

// "i18n/toXML.php?lang=xx": the translation document of one language, one XML file per language code in a folder.
// A well-formed code without a file gets the fallback language, as a game server that offers a language before its
// texts are written would do.
class Translations {
public:
    Translations(std::filesystem::path folder, std::string fallback = content::GameContent::kFallbackLanguage);

    // Two or three lower-case letters, the form of the app's language codes.
    static bool isLanguageCode(std::string_view code);

    // The file that answers for this code (the code's own, else the fallback's).
    std::filesystem::path fileFor(std::string_view code) const;

    void serve(const Incoming& incoming, httplib::Response& res) const;

private:
    std::filesystem::path folder_;
    std::string fallback_;
};

} // namespace standin
