#include "shared/WindowServices.h"

namespace vk {

QVariant WindowRequest::value(const QString& member) const
{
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

bool WindowServices::open(const WindowRequest& request)
{
    m_requests.push_back(request);
    for (const auto& [name, handler] : m_handlers) {
        if (name == request.window) {
            const Handler h = handler; // the handler may change the registry while it runs
            h(request);
            return true;
        }
    }
    m_recorded.push_back(request);
    return false;
}

void WindowServices::setHandler(const QString& window, Handler handler)
{
    for (auto it = m_handlers.begin(); it != m_handlers.end(); ++it) {
        if (it->first == window) {
            m_handlers.erase(it);
            break;
        }
    }
    if (handler) m_handlers.emplace_back(window, std::move(handler));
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
    m_handlers.clear();
    m_showMain = nullptr;
    clearRecorded();
}

WindowServices& windowServices()
{
    static WindowServices services;
    return services;
}

} // namespace vk
