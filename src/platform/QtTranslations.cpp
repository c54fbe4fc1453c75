#include "platform/QtTranslations.h"
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace vk {

namespace {

// Texts that Qt's Turkish catalogue lacks: the kind column of the file dialog.
class FileKindTexts final : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        if (qstrcmp(context, "QAbstractFileIconProvider") != 0) return {};
        if (qstrcmp(source, "Folder") == 0) return QStringLiteral("Klasör");
        if (qstrcmp(source, "Drive") == 0) return QStringLiteral("Sürücü");
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

bool installQtTurkish()
{
    static QTranslator* installed = nullptr;
    if (installed) return true;
    // Widgets take the default locale: calendars name months and days in Turkish. The
    // program's own number and date texts are written in fixed formats and stay as they are.
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    static const bool kinds = QCoreApplication::installTranslator(new FileKindTexts(QCoreApplication::instance()));
    Q_UNUSED(kinds);
    auto* t = new QTranslator(QCoreApplication::instance());
    if (!t->load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(t)) {
        delete t;
        return false;
    }
    installed = t;
    return true;
}

} // namespace vk
