/*
 * Passes requests to open a window to the opener registered under the window's name. Each request
 * is logged before the lookup; one that finds no opener is also put on a second list and, unless
 * switched off, answered with a notice. Plain handlers are wrapped as openers, so a single
 * registry serves both kinds.
 */
#include "shared/WindowServices.h"
#include "platform/Dialogs.h"
#include "shared/Messages.h"

namespace vk {

QVariant WindowRequest::value(const QString& member) const
{
    // Searched from the end, so a later set on the same member wins; call steps are passed over.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it)
        if (!it->call && it->member == member) return it->value;
    return {};
}

bool WindowRequest::calls(const QString& member, const QVariant& argument) const
{
    for (const WindowStep& s : steps)
        if (s.call && s.member == member && s.value == argument) return true;
    return false;
}

QString WindowServices::notBuiltText() { return QStringLiteral("Bu pencere henüz kullanılamıyor."); }

WindowResult WindowServices::open(const WindowRequest& request) { return open(request, nullptr); }

WindowResult WindowServices::open(const WindowRequest& request, QWidget* parent)
{
    // Logged before the opener runs, so last() already finds the request from inside it.
    m_requests.push_back(request);
    for (const auto& [name, handler] : m_handlers) {
        if (name == request.window) {
            const Opener h = handler; // the handler may change the registry while it runs
            return h(request) ? WindowResult::Opened : WindowResult::Declined;
        }
    }
    m_recorded.push_back(request);
    if (m_tellNotBuilt) msgBox(notBuiltText(), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, parent);
    return WindowResult::NotBuilt;
}

void WindowServices::setOpener(const QString& window, Opener opener)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (it->first == window) {
            // Erasing invalidates the iterator, so the loop ends here; one entry per name is
            // enough because each registration first removes the old one.
            m_handlers.erase(it);
            break;
        }
    }
    if (opener) m_handlers.emplace_back(window, std::move(opener));
}

void WindowServices::setHandler(const QString& window, Handler handler)
{
    // Wrapping an empty handler would register an opener that throws when called.
    if (!handler) {
        setOpener(window, nullptr);
        return;
    }
    setOpener(window, [h = std::move(handler)](const WindowRequest& r) {
        h(r);
        return true;
    });
}

bool WindowServices::hasHandler(const QString& window) const
{
    for (const auto& entry : m_handlers)
        if (entry.first == window) return true;
    return false;
}

void WindowServices::showMainWindow()
{
    if (m_showMain) m_showMain();
}

void WindowServices::hideMainWindow()
{
    if (m_hideMain) m_hideMain();
}

// The pointer leads into the log, so it holds only until the next open() or clearRecorded().
const WindowRequest* WindowServices::last(const QString& window) const
{
    for (auto it = m_requests.crbegin(); it != m_requests.crend(); ++it)
        if (it->window == window) return &*it;
    return nullptr;
}

void WindowServices::clearRecorded()
{
    m_recorded.clear();
    m_requests.clear();
}

void WindowServices::reset()
{
    // The notice setting is not touched and keeps its value across a reset.
    m_handlers.clear();
    m_showMain = nullptr;
    m_hideMain = nullptr;
    clearRecorded();
}

WindowServices& windowServices()
{
    static WindowServices services;
    return services;
}

} // namespace vk
