#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <vector>

class QWidget;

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

// What came of a request: the target window opened, its handler declined it, or no
// subsystem has registered the window yet. True only when the window opened.
class WindowResult {
public:
    enum Outcome { Opened, Declined, NotBuilt };
    WindowResult(Outcome o = NotBuilt) : m_outcome(o) {}
    Outcome outcome() const { return m_outcome; }
    bool opened() const { return m_outcome == Opened; }
    bool notBuilt() const { return m_outcome == NotBuilt; }
    operator bool() const { return opened(); }

private:
    Outcome m_outcome;
};

// The one road between windows. Each subsystem registers a handler for its windows
// by the window's name; a caller opens a window with a request and learns whether it
// opened. Every request is recorded (tests read the record). A request for a window
// that no subsystem has registered yet opens nothing and tells the librarian that
// the window is not available yet.
class WindowServices {
public:
    // A handler that always opens its window.
    using Handler = std::function<void(const WindowRequest&)>;
    // A handler that says whether its window really opened.
    using Opener = std::function<bool(const WindowRequest&)>;

    // Applies the steps and shows the window.
    WindowResult open(const WindowRequest& request);
    // As open; the not-available notice is shown over `parent`.
    WindowResult open(const WindowRequest& request, QWidget* parent);

    void setHandler(const QString& window, Handler handler); // an empty handler removes it
    void setOpener(const QString& window, Opener opener);    // an empty opener removes it
    bool hasHandler(const QString& window) const;

    // The main window: shown again by a window opened beside it when that closes,
    // hidden by a window that has just opened another one beside itself.
    void showMainWindow();
    void hideMainWindow();
    void setMainWindowShower(std::function<void()> shower) { m_showMain = std::move(shower); }
    void setMainWindowHider(std::function<void()> hider) { m_hideMain = std::move(hider); }

    // Whether a request for a window that is not built tells the librarian so. On in
    // the program; test fixtures that dispatch to windows not built on purpose turn it off.
    void setTellNotBuilt(bool on) { m_tellNotBuilt = on; }
    bool tellsNotBuilt() const { return m_tellNotBuilt; }
    // "Bu pencere henüz kullanılamıyor."
    static QString notBuiltText();

    // The requests that no window served, in order.
    const std::vector<WindowRequest>& recorded() const { return m_recorded; }
    // The last request (served or recorded) for `window`, or null.
    const WindowRequest* last(const QString& window) const;
    // Every request made since the last clear (served ones included), in order.
    const std::vector<WindowRequest>& requests() const { return m_requests; }
    void clearRecorded();
    // Removes every handler, main-window action and record (tests).
    void reset();

private:
    std::vector<std::pair<QString, Opener>> m_handlers;
    std::vector<WindowRequest> m_recorded;
    std::vector<WindowRequest> m_requests;
    std::function<void()> m_showMain;
    std::function<void()> m_hideMain;
    bool m_tellNotBuilt = true;
};

WindowServices& windowServices();

} // namespace vk
