#include "framework/cache/CacheURLBuilder.h"

#include "platform/core/NumberText.h"
#include "platform/time/Loop.h"

#include <cmath>
#include <memory>

namespace framework {

namespace {
std::unique_ptr<CacheURLBuilder>& instance() {
    static std::unique_ptr<CacheURLBuilder> theInstance;
    return theInstance;
}

std::string decimal(const nlohmann::json& t) {
    if (t.is_number_integer()) {
        return t.dump();
    }
    if (t.is_number_float()) {
        return platform::numberText(t.get<double>());
    }
    return t.is_string() ? t.get<std::string>() : std::string();
}
} // namespace

void CacheURLBuilder::initWithFileRefs(const nlohmann::json& refs) {
    if (!instance()) {
        instance().reset(new CacheURLBuilder(refs));
    }
}

void CacheURLBuilder::resetForTesting() {
    instance().reset();
}

std::string CacheURLBuilder::build(const std::string& file, bool forceNoCache) {
    const auto& self = instance();
    if (!self || self->refs_.is_null()) {
        return file;
    }
    std::string t;
    if (forceNoCache) {
        t = std::to_string(platform::Loop::current().clock().unixMillis() / 1000);
    } else {
        if (!self->refs_.is_array()) {
            return file;
        }
        for (const auto& ref : self->refs_) {
            if (ref.is_object() && ref.value("fn", nlohmann::json()) == file && ref.contains("t")) {
                t = decimal(ref["t"]);
                break;
            }
        }
        if (t.empty()) {
            return file;
        }
    }
    auto dot = file.rfind('.');
    if (dot == std::string::npos) {
        return file + "_" + t;
    }
    return file.substr(0, dot) + "_" + t + file.substr(dot);
}

} // namespace framework
