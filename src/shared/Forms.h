#pragma once
#include <QWidget>
#include <functional>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include "shared/WindowFit.h"

class QDialog;

namespace vk {

// Shows a window modally: the one place every modal window is run. The program waits
// in the window's own loop; tests install a runner that acts on the window (fills it,
// calls its handlers) and returns, so that nothing ever waits on a modal window headless.
using ModalRunner = std::function<void(QDialog&)>;
void runModal(QDialog& dialog);
void setModalRunner(ModalRunner runner); // empty restores the real modal loop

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
            fitToScreen(w);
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
