/*
 * Answers a translation request with one whole XML file from the folder, read from disk again on
 * each call. serve() takes and checks the code, and fileFor() picks the file, so a caller never
 * gets to name a path directly.
 */
#include "standin/Translations.h"

#include "standin/HttpError.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <utility>

namespace standin {

Translations::Translations(std::filesystem::path folder, std::string fallback)
    : folder_(std::move(folder)), fallback_(std::move(fallback)) {}

bool Translations::isLanguageCode(std::string_view code) {
    return content::GameContent::isLanguageCode(code);
}

std::filesystem::path Translations::fileFor(std::string_view code) const {
    std::filesystem::path own = folder_ / fmt::format("{}.xml", code);
    std::error_code error;
    // The form check comes first, so a malformed code never reaches the disk. The error_code
    // overload makes a failed lookup count as "no file" instead of throwing.
    if (isLanguageCode(code) && std::filesystem::is_regular_file(own, error)) {
        return own;
    }
    return folder_ / fmt::format("{}.xml", fallback_);
}

void Translations::serve(const Incoming& incoming, httplib::Response& res) const {
    auto lang = incoming.query().get("lang");
    // The form is read only when the query has no "lang" at all; an empty one in the query is
    // refused below.
    if (!lang && incoming.isForm()) {
        lang = incoming.form().get("lang");
    }
    if (!lang || lang->empty()) {
        throw HttpError(400, "missing_lang", "toXML.php needs \"lang\"");
    }
    if (!isLanguageCode(*lang)) {
        throw HttpError(400, "bad_lang", "\"lang\" must be a language code of two or three lower-case letters");
    }
    std::filesystem::path file = fileFor(*lang);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        throw std::runtime_error(fmt::format("No translation file {}", file.string()));
    }
    std::ostringstream text;
    text << in.rdbuf();
    res.status = 200;
    // Names the language really sent: with no de.xml and the fallback "fr", a request for "de" is
    // labelled "fr".
    res.set_header("Content-Language", file.stem().string());
    res.set_content(text.str(), "text/xml; charset=utf-8");
}

} // namespace standin
