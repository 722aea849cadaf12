#pragma once
// Two small holders the engine uses in several places: assets by name, and
// the components of one kind that are switched on now.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Shared items by their `name` field, unchangeable to those who hold them;
// adding a name again replaces it (holders keep the old one).
template <class T>
class NamedLibrary {
public:
    std::shared_ptr<const T> Add(T item) {
        auto ref = std::make_shared<T>(std::move(item));
        items_[ref->name] = ref;
        return ref;
    }
    // Gives the item of that name new contents in place, so those who hold it
    // see them; adds it when there is none. Only while nothing reads it elsewhere.
    std::shared_ptr<const T> Fill(T item) {
        auto it = items_.find(item.name);
        if (it == items_.end()) return Add(std::move(item));
        *it->second = std::move(item);
        return it->second;
    }
    std::shared_ptr<const T> Find(const std::string& name) const {
        auto it = items_.find(name);
        return it == items_.end() ? nullptr : it->second;
    }
    void Clear() { items_.clear(); }

private:
    std::map<std::string, std::shared_ptr<T>> items_;
};

// Components of one kind in the order they were switched on, so a lookup
// asked often (the main camera, the canvases) need not search the scene.
template <class T>
class EnabledList {
public:
    void Add(T* c) { items_.push_back(c); }
    void Remove(T* c) { items_.erase(std::remove(items_.begin(), items_.end(), c), items_.end()); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

}  // namespace engine
