#include "platform/reflect/ClassRegistry.h"

#include "platform/reflect/DisplayClasses.h"

namespace platform {

ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry* registry = [] {
        auto* r = new ClassRegistry(); // never destroyed: tweens and objects may ask it during exit
        registerDisplayClasses(*r);
        return r;
    }();
    return *registry;
}

std::string ClassRegistry::normalizeName(std::string_view name) {
    if (name.find("::") != std::string_view::npos) {
        return std::string(name);
    }
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return std::string(name);
    }
    return std::string(name.substr(0, dot)) + "::" + std::string(name.substr(dot + 1));
}

ClassInfo& ClassRegistry::add(std::string_view qualifiedName, const ClassInfo* base, std::type_index type) {
    std::string name = normalizeName(qualifiedName);
    bool malformed = name.empty() || name.starts_with("::") || name.ends_with("::") || name.ends_with('.') ||
                     name.find_first_of(" \t\r\n") != std::string::npos;
    if (malformed) {
        throw Error("cannot register a class as '" + std::string(qualifiedName) + "'");
    }
    if (byName_.count(name) != 0) {
        throw Error("class " + name + " is registered already");
    }
    if (byType_.count(type) != 0) {
        throw Error("cannot register " + name + ": its type is registered already as " + byType_.at(type)->name());
    }
    auto* info = new ClassInfo(name, base, type);
    classes_.emplace_back(info);
    byName_.emplace(info->name_, info);
    byType_.emplace(type, info);
    if (base != nullptr) {
        byType_.at(base->type_)->derived_.push_back(info);
    }
    // A new class may be nearer for a dynamic type seen before.
    nearest_.clear();
    return *info;
}

const ClassInfo* ClassRegistry::find(std::string_view qualifiedName) const {
    if (auto it = byName_.find(qualifiedName); it != byName_.end()) {
        return it->second;
    }
    std::string name = normalizeName(qualifiedName);
    if (auto it = byName_.find(name); it != byName_.end()) {
        return it->second;
    }
    return nullptr;
}

const ClassInfo& ClassRegistry::get(std::string_view qualifiedName) const {
    if (const ClassInfo* info = find(qualifiedName)) {
        return *info;
    }
    throw Error("no class is named '" + std::string(qualifiedName) + "'");
}

const ClassInfo* ClassRegistry::findType(std::type_index type) const {
    auto it = byType_.find(type);
    return it != byType_.end() ? it->second : nullptr;
}

ClassRegistry::Resolved ClassRegistry::refine(const ClassInfo* start, void* object, std::type_index dynamicType) const {
    if (auto it = nearest_.find(dynamicType); it != nearest_.end() && it->second->isA(*start)) {
        // Walk down again from `start` along the known path; each step is one dynamic cast.
        std::vector<const ClassInfo*> path;
        for (const ClassInfo* c = it->second; c != start; c = c->base_) {
            path.push_back(c);
        }
        for (auto step = path.rbegin(); step != path.rend() && object != nullptr; ++step) {
            object = (*step)->fromBase_ != nullptr ? (*step)->fromBase_(object) : nullptr;
        }
        if (object != nullptr) {
            return {it->second, object};
        }
        return {};
    }
    const ClassInfo* current = start;
    for (bool moved = true; moved;) {
        moved = false;
        for (const ClassInfo* child : current->derived_) {
            if (child->fromBase_ == nullptr) {
                continue;
            }
            if (void* cast = child->fromBase_(object)) {
                current = child;
                object = cast;
                moved = true;
                break;
            }
        }
    }
    nearest_[dynamicType] = current;
    return {current, object};
}

} // namespace platform
