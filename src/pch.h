#pragma once
// Precompiled for every library: the Qt headers that nearly every file uses.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QList>
#include <QHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <memory>
#include <optional>
#include <vector>
