#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace vk {

// Every window has one instance per run: windows talk through each other's public
// variables, which keep their values after the window closes. The instances are
// owned here and created on first use; tests destroy them all between cases.
class Forms {
public:
    template <class T> static T& get()
    {
        auto& map = instances();
        auto it = map.find(std::type_index(typeid(T)));
        if (it == map.end()) {
            auto* w = new T();
            it = map.emplace(std::type_index(typeid(T)), std::unique_ptr<QWidget>(w)).first;
        }
        return *static_cast<T*>(it->second.get());
    }
    template <class T> static bool loaded()
    {
        return instances().count(std::type_index(typeid(T))) > 0;
    }
    // Destroys every window (tests, and the end of the program).
    static void reset();

private:
    static std::unordered_map<std::type_index, std::unique_ptr<QWidget>>& instances();
};

template <class T> T& form() { return Forms::get<T>(); }

} // namespace vk
