#pragma once
#include <QAction>
#include <QObject>
#include <QString>
#include <QToolBar>
#include <functional>
#include <initializer_list>
#include <map>
#include "shared/ToolIcons.h"

namespace vk {

// One key of a record window's tool bar: its key name, caption and tool tip.
struct ToolKey {
    const char* key;
    QString caption;
    QString tip;
};

// Adds the keys to `bar` in order, each with the icon its key name means (captions beside
// icons), records each action under its key name and routes its clicks to `click` with that name.
inline void addToolKeys(QToolBar* bar, std::initializer_list<ToolKey> keys, std::map<QString, QAction*>& actions,
                        const std::function<void(const QString&)>& click)
{
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    for (const ToolKey& k : keys) {
        const QString key = QString::fromLatin1(k.key);
        QAction* a = bar->addAction(k.caption);
        setToolIconForKey(a, key);
        a->setToolTip(k.tip);
        actions[key] = a;
        QObject::connect(a, &QAction::triggered, bar, [click, key] { click(key); });
    }
}

} // namespace vk
