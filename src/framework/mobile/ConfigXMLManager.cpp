/*
 * Answers option lookups from two XML documents, parsed in the constructor and held in file-level
 * state for as long as the single instance lives. getOption is static and reads that state:
 * prefixed names go to the app descriptor, other names first to the settings and then to the
 * configuration document. A document that is missing or does not parse is logged and left without
 * a root, so lookups in it give the empty text instead of failing.
 */
#include "framework/mobile/ConfigXMLManager.h"

#include "framework/tools/system/DeviceInfo.h"
#include "platform/core/Error.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Text.h"

#include <pugixml.hpp>

#include <fstream>
#include <memory>
#include <sstream>

#ifndef DOZ_APP_DESCRIPTOR
#define DOZ_APP_DESCRIPTOR ""
#endif

namespace framework {

namespace {

struct Documents {
    pugi::xml_document config;
    pugi::xml_document descriptor;
};

ConfigXMLManager* instance = nullptr;
std::unique_ptr<Documents> documents;

constexpr std::string_view kDescriptorPrefix = "__.";

void parse(pugi::xml_document& doc, std::string_view text, const char* what) {
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result) {
        platform::Log::warning("ConfigXMLManager: the {} does not parse ({} at offset {})", what, result.description(),
                               result.offset);
        // After an error pugixml can keep the nodes read so far. The reset drops them, so lookups
        // see no document instead of half of one.
        doc.reset();
    }
}

bool readText(const std::filesystem::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The element's text: its text and character-data children joined, comments left out.
std::string elementText(const pugi::xml_node& node) {
    std::string out;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            out += child.value();
        }
    }
    return std::string(platform::trim(out));
}

// A child of the descriptor's root in the default namespace (written without a prefix).
std::string descriptorField(std::string_view field) {
    pugi::xml_node root = documents->descriptor.document_element();
    // A name with a colon is refused because pugixml compares the whole written name, prefix
    // included: without this test "a:name" would match a prefixed element.
    if (!root || field.empty() || field.find(':') != std::string_view::npos) {
        return {};
    }
    for (pugi::xml_node child : root.children()) {
        if (child.type() == pugi::node_element && std::string_view(child.name()) == field) {
            return elementText(child);
        }
    }
    return {};
}

} // namespace

ConfigXMLManager::ConfigXMLManager(std::string_view xml, std::optional<std::string> descriptorXml) {
    // Tested before anything is parsed or stored, so a refused second instance leaves the first
    // one's documents as they were.
    if (instance != nullptr) {
        throw platform::Error("ConfigXMLManager déjà instancié.");
    }
    auto docs = std::make_unique<Documents>();
    parse(docs->config, xml, "configuration");
    std::string descriptor;
    // A text that was passed in, even an empty one, keeps the descriptor file from being read.
    if (descriptorXml) {
        descriptor = std::move(*descriptorXml);
    } else if (!readText(descriptorPath(), descriptor)) {
        platform::Log::warning("ConfigXMLManager: no app descriptor at {}", descriptorPath().string());
    }
    if (!descriptor.empty()) {
        parse(docs->descriptor, descriptor, "app descriptor");
    }
    // Stored only when both documents are filled, so an exception on the way leaves no half-made
    // state behind.
    documents = std::move(docs);
    instance = this;
}

ConfigXMLManager::~ConfigXMLManager() {
    if (instance == this) {
        instance = nullptr;
        documents.reset();
    }
}

ConfigXMLManager* ConfigXMLManager::getInstance() {
    return instance;
}

std::string ConfigXMLManager::getOption(std::string_view option) {
    if (!documents) {
        return {};
    }
    // Descriptor names are answered before the settings are asked, so no setting can replace them.
    // For "__.versionNumber" the three prefix characters are cut and the element "versionNumber"
    // is looked up.
    if (option.substr(0, kDescriptorPrefix.size()) == kDescriptorPrefix) {
        return descriptorField(option.substr(kDescriptorPrefix.size()));
    }
    // Asked before the document, so a setting can also supply an option that the document does not
    // have.
    std::string key = "config." + std::string(option);
    const platform::Settings& settings = platform::Settings::instance();
    if (settings.has(key)) {
        return settings.getString(key);
    }
    pugi::xml_node root = documents->config.document_element();
    if (!root || std::string_view(root.name()) != "customConfigVars" || option.empty()) {
        return {};
    }
    // The copy gives pugixml the null-terminated name it needs, which a string_view does not
    // promise.
    pugi::xml_node element = root.child(std::string(option).c_str());
    if (!element) {
        return {};
    }
    // A missing child is a null node in pugixml; it has no children to join, so the result is the
    // empty text.
    return elementText(element.child(DeviceInfo::isAirSimulator() ? "simulator" : "device"));
}

std::filesystem::path ConfigXMLManager::builtInDocumentPath() {
    return std::filesystem::path(DOZ_SOURCE_DIR) / "assets" / "config" / "customConfigVars.xml";
}

std::string ConfigXMLManager::builtInDocument() {
    std::string text;
    if (!readText(builtInDocumentPath(), text)) {
        platform::Log::warning("ConfigXMLManager: cannot read {}", builtInDocumentPath().string());
    }
    return text;
}

std::filesystem::path ConfigXMLManager::descriptorPath() {
    return DOZ_APP_DESCRIPTOR;
}

} // namespace framework
