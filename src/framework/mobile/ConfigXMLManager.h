#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// The built-in configuration: one document, root "customConfigVars", with for each option a
// "simulator" and a "device" value. Names beginning with "__." read the app descriptor instead
// (the build writes the project's version into it). The setting "config.<option>" (settings file
// or command line) replaces an option's value, so deployments and tests point the app elsewhere.
class ConfigXMLManager final {
public:
    static constexpr const char* VERSION_NUMBER = "__.versionNumber";

    // Keeps the document and becomes the single instance; a second one raises
    // "ConfigXMLManager déjà instancié.". Without a descriptor text, the build's descriptor is read.
    explicit ConfigXMLManager(std::string_view xml, std::optional<std::string> descriptorXml = std::nullopt);
    ConfigXMLManager(const ConfigXMLManager&) = delete;
    ConfigXMLManager& operator=(const ConfigXMLManager&) = delete;
    ~ConfigXMLManager();

    static ConfigXMLManager* getInstance();

    // The option's value as text; the empty text for a missing option, value or descriptor field.
    static std::string getOption(std::string_view option);

    // The built-in configuration file's text (empty, with a warning, when it cannot be read).
    static std::filesystem::path builtInDocumentPath();
    static std::string builtInDocument();
    static std::filesystem::path descriptorPath();
};

} // namespace framework
