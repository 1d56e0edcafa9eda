// The translation document ("toXML.php") as the server sends it.
#include "framework/i18n/Translator.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::map<std::string, std::string, std::less<>> table;
    framework::Translator::readDocument(std::string_view(reinterpret_cast<const char*>(data), size), table);
    return 0;
}
