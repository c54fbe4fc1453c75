#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

namespace vk {

// How a window is opened from another one: modal over the opener, or beside it
// (the opener hides itself and the opened window shows it again when it closes).
enum class WindowMode { Modal, Beside };

// One step of the hand-over to a window before it is shown: a public variable or
// control set to a value, or a public procedure called with an argument, in order.
struct WindowStep {
    QString member;     // "ListNo", "txtBarkod", "txtNumara(1)", "tabOdunc", "bul"
    QVariant value;     // the value set, or the argument of the call
    bool call = false;  // true: member(value) is called
};

// A request to open a window of another subsystem, by its window name.
struct WindowRequest {
    QString window;                 // "frmOdunc", "frmKitapLst", "hakkinda" …
    WindowMode mode = WindowMode::Modal;
    QList<WindowStep> steps;

    WindowRequest() = default;
    WindowRequest(QString name, WindowMode m) : window(std::move(name)), mode(m) {}
    WindowRequest& set(const QString& member, const QVariant& value)
    {
        steps.append({member, value, false});
        return *this;
    }
    WindowRequest& call(const QString& member, const QVariant& argument)
    {
        steps.append({member, argument, true});
        return *this;
    }
    // The last value set on `member`, or an invalid value.
    QVariant value(const QString& member) const;
    bool calls(const QString& member, const QVariant& argument) const;
};

// Opens the windows of later subsystems. Each subsystem registers a handler for its
// windows when it is linked in; a request for a window without a handler is only
// recorded (tests read the record), so every command can be dispatched before the
// window that serves it exists.
class WindowServices {
public:
    using Handler = std::function<void(const WindowRequest&)>;

    // Applies the steps and shows the window. True when a registered window served
    // the request; false when it was only recorded.
    bool open(const WindowRequest& request);

    void setHandler(const QString& window, Handler handler); // an empty handler removes it
    bool hasHandler(const QString& window) const;

    // Shows the main window again: called by a window opened beside it when it closes.
    void showMainWindow();
    void setMainWindowShower(std::function<void()> shower) { m_showMain = std::move(shower); }

    const std::vector<WindowRequest>& recorded() const { return m_recorded; }
    // The last request (served or recorded) for `window`, or null.
    const WindowRequest* last(const QString& window) const;
    // Every request made since the last clear (served ones included), in order.
    const std::vector<WindowRequest>& requests() const { return m_requests; }
    void clearRecorded();
    // Removes every handler and record (tests).
    void reset();

private:
    std::vector<std::pair<QString, Handler>> m_handlers;
    std::vector<WindowRequest> m_recorded;
    std::vector<WindowRequest> m_requests;
    std::function<void()> m_showMain;
};

WindowServices& windowServices();

} // namespace vk
