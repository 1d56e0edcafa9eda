#include "platform/reflect/ClassInfo.h"

#include "platform/core/Error.h"

#include <algorithm>

namespace platform {

bool ClassInfo::isA(const ClassInfo& other) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c == &other) {
            return true;
        }
    }
    return false;
}

bool ClassInfo::isA(std::string_view qualifiedName) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_) {
        if (c->name_ == qualifiedName) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<void> ClassInfo::createObject() const {
    if (!factory_) {
        throw Error("class " + name_ + " cannot be made by name");
    }
    std::shared_ptr<void> made = factory_();
    if (!made) {
        throw Error("the factory of " + name_ + " made nothing");
    }
    return made;
}

const Property* ClassInfo::findProperty(std::string_view name) const {
    for (const ClassInfo* c = this; c != nullptr; c = c->base_) {
        if (auto it = c->byName_.find(name); it != c->byName_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

std::vector<const Property*> ClassInfo::allProperties() const {
    std::map<std::string_view, const Property*> nearest;
    for (const ClassInfo* c = this; c != nullptr; c = c->base_) {
        for (const auto& p : c->properties_) {
            nearest.emplace(p.name(), &p); // the nearest declaration came first and stays
        }
    }
    std::vector<const Property*> all;
    all.reserve(nearest.size());
    for (const auto& [name, p] : nearest) {
        all.push_back(p);
    }
    return all;
}

void* ClassInfo::upcast(void* object, const ClassInfo& to) const {
    const ClassInfo* c = this;
    while (c != nullptr && c != &to) {
        if (c->base_ == nullptr) {
            return nullptr;
        }
        object = object != nullptr ? c->toBase_(object) : nullptr;
        c = c->base_;
    }
    return c == &to ? object : nullptr;
}

void ClassInfo::addProperty(Property property) {
    if (byName_.count(property.name()) != 0) {
        throw Error("class " + name_ + " declares property '" + property.name() + "' twice");
    }
    const Property& stored = properties_.emplace_back(std::move(property));
    byName_.emplace(stored.name(), &stored);
}

} // namespace platform
