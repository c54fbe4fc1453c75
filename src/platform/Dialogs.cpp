#include "platform/Dialogs.h"
#include "platform/ChosenFile.h"
#include "platform/Paths.h"
#include <QApplication>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QDir>
#include <QFileInfo>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QTreeView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <memory>
#include <sys/stat.h>

namespace vk {

namespace {

// A question box opened at the desk may meet the next scan: its digits and the Enter
// that ends them. The Enter of a scan never answers a question: typed characters are
// dropped, and the Enter after them is taken as the end of the scan, not as an answer.
// A librarian's own Enter (nothing typed before it) answers as usual.
class ScanGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return QObject::eventFilter(watched, e);
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return QObject::eventFilter(watched, e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            if (!m_typed) return QObject::eventFilter(watched, e);
            if (e->type() == QEvent::KeyPress) m_typed = false;
            return true;
        }
        const QString text = k->text();
        if (!text.isEmpty() && text.at(0).isPrint() && text != QLatin1String(" ")) {
            if (e->type() == QEvent::KeyPress) m_typed = true;
            return true;
        }
        return QObject::eventFilter(watched, e);
    }

private:
    bool m_typed = false;
};

class QtDialogs final : public Dialogs {
public:
    MsgResult message(const MessageRequest& r, QWidget* parent) override
    {
        QMessageBox box(parent ? parent : QApplication::activeWindow());
        box.setWindowTitle(r.title);
        // Messages carry names and notes as the librarian typed them: never read as markup.
        box.setTextFormat(Qt::PlainText);
        box.setText(r.text);
        switch (r.icon) {
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        case MsgIcon::None: break;
        }
        struct B { QMessageBox::StandardButton b; MsgResult r; QString caption; };
        std::vector<B> buttons;
        switch (r.buttons) {
        case MsgButtons::Ok: buttons = {{QMessageBox::Ok, MsgResult::Ok, QStringLiteral("Tamam")}}; break;
        case MsgButtons::OkCancel:
            buttons = {{QMessageBox::Ok, MsgResult::Ok, QStringLiteral("Tamam")},
                       {QMessageBox::Cancel, MsgResult::Cancel, QStringLiteral("İptal")}};
            break;
        case MsgButtons::YesNo:
            buttons = {{QMessageBox::Yes, MsgResult::Yes, QStringLiteral("Evet")},
                       {QMessageBox::No, MsgResult::No, QStringLiteral("Hayır")}};
            break;
        case MsgButtons::YesNoCancel:
            buttons = {{QMessageBox::Yes, MsgResult::Yes, QStringLiteral("Evet")},
                       {QMessageBox::No, MsgResult::No, QStringLiteral("Hayır")},
                       {QMessageBox::Cancel, MsgResult::Cancel, QStringLiteral("İptal")}};
            break;
        case MsgButtons::RetryCancel:
            buttons = {{QMessageBox::Retry, MsgResult::Retry, QStringLiteral("Yeniden Dene")},
                       {QMessageBox::Cancel, MsgResult::Cancel, QStringLiteral("İptal")}};
            break;
        case MsgButtons::AbortRetryIgnore:
            buttons = {{QMessageBox::Abort, MsgResult::Abort, QStringLiteral("Durdur")},
                       {QMessageBox::Retry, MsgResult::Retry, QStringLiteral("Yeniden Dene")},
                       {QMessageBox::Ignore, MsgResult::Ignore, QStringLiteral("Yoksay")}};
            break;
        }
        for (size_t i = 0; i < buttons.size() && i < size_t(r.captions.size()); ++i) buttons[i].caption = r.captions[int(i)];
        QMessageBox::StandardButtons set;
        for (const auto& b : buttons) set |= b.b;
        box.setStandardButtons(set);
        for (const auto& b : buttons) box.button(b.b)->setText(b.caption);
        const size_t def = size_t(qBound(0, r.defaultButton, int(buttons.size()) - 1));
        box.setDefaultButton(buttons[def].b);
        ScanGuard guard(&box);
        box.installEventFilter(&guard);
        for (QWidget* child : box.findChildren<QWidget*>()) child->installEventFilter(&guard);
        const int answer = box.exec();
        for (const auto& b : buttons)
            if (answer == b.b) return b.r;
        return buttons.size() == 1 ? buttons[0].r : MsgResult::Cancel;
    }

    std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial,
                                 QWidget* parent) override
    {
        QInputDialog dlg(parent ? parent : QApplication::activeWindow());
        dlg.setWindowTitle(title);
        dlg.setLabelText(prompt);
        dlg.setTextValue(initial);
        dlg.setOkButtonText(QStringLiteral("Tamam"));
        dlg.setCancelButtonText(QStringLiteral("İptal"));
        if (dlg.exec() != QDialog::Accepted) return std::nullopt;
        return dlg.textValue();
    }

    QString file(const FileRequest& r, QWidget* parent) override
    {
        const std::unique_ptr<QFileDialog> dlg = makeFileDialog(r, parent ? parent : QApplication::activeWindow());
        if (dlg->exec() != QDialog::Accepted) return {};
        const QString chosen = dlg->selectedFiles().value(0);
        rememberFileChoice(r.kind, chosen);
        return chosen;
    }

    bool print(QPrinter* printer, QWidget* parent) override
    {
        QPrintDialog dlg(printer, parent ? parent : QApplication::activeWindow());
        // The pages a caller sets in the printer (from 1 to the last) are the range offered;
        // without them the dialog offers all pages only.
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintToFile |
                                                           QAbstractPrintDialog::PrintCollateCopies |
                                                           QAbstractPrintDialog::PrintShowPageSize;
        if (printer->fromPage() > 0 && printer->toPage() >= printer->fromPage()) {
            options |= QAbstractPrintDialog::PrintPageRange;
            dlg.setMinMax(printer->fromPage(), printer->toPage());
        }
        dlg.setOptions(options);
        guardOutputFile(dlg);
        return dlg.exec() == QDialog::Accepted;
    }

private:
    // Qt's own check of the print dialog's output file opens the name for appending before
    // anything else: another login's pipe under it stops the program, and a link is written
    // through. The check of every chosen name runs first, on the name, opening nothing; a
    // name it takes goes to the printer as it is (the print itself writes a new file and
    // renames it over the name at the end), and Qt's check is never reached for it.
    static void guardOutputFile(QPrintDialog& dlg)
    {
        auto* buttons = dlg.findChild<QDialogButtonBox*>();
        auto* fileName = dlg.findChild<QLineEdit*>(QStringLiteral("filename"));
        if (!buttons || !fileName) return;
        QObject::disconnect(buttons, &QDialogButtonBox::accepted, &dlg, nullptr);
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, [&dlg, fileName] {
            // The name box is enabled exactly while the dialog prints to a file.
            if (!fileName->isEnabled()) {
                QMetaObject::invokeMethod(&dlg, "_q_checkFields");
                return;
            }
            const QString typed = fileName->text().trimmed();
            if (typed.isEmpty()) return;
            const QString path = QDir::cleanPath(QFileInfo(typed).absoluteFilePath());
            const QString refusal = chosenFileRefusal(path);
            if (!refusal.isEmpty()) {
                msgBox(refusal, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, &dlg);
                return;
            }
            // What is left under the name is this login's own regular file: replaced only when
            // the librarian says so.
            struct stat st {};
            if (::lstat(QFile::encodeName(path).constData(), &st) == 0 &&
                msgBox(QDir::toNativeSeparators(path) + QStringLiteral(" zaten var. Üzerine yazmak istiyor musunuz?"),
                       MsgIcon::Question, MsgButtons::YesNo, appTitle(), 1, &dlg) != MsgResult::Yes)
                return;
            fileName->setText(path);
            dlg.accept();
        });
    }
};

// The file dialog shows a file's date in the machine's own language and form; here it
// shows "dd.mm.yyyy hh:mm" as every date of the program, whatever the machine speaks.
class TurkishFileDates final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        constexpr int kDateColumn = 3; // name, size, kind, date
        if (role == Qt::DisplayRole && index.column() == kDateColumn)
            if (auto* files = qobject_cast<QFileSystemModel*>(sourceModel())) {
                const QDateTime t = files->lastModified(mapToSource(index));
                return t.isValid() ? t.toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
            }
        return QIdentityProxyModel::data(index, role);
    }
};

// A save dialog names only a file the program may write: the check of every chosen
// name (the program's own places, the backups, another login's file, a link...) runs
// as the name is accepted, before the dialog asks about replacing it, and says why.
class LibraryFileDialog final : public QFileDialog {
public:
    using QFileDialog::QFileDialog;
    void accept() override
    {
        const QString target = selectedFiles().value(0);
        if (acceptMode() == AcceptSave && !target.isEmpty() && !QFileInfo(target).isDir()) {
            const QString refusal = chosenFileRefusal(target);
            if (!refusal.isEmpty()) {
                msgBox(refusal, MsgIcon::Exclamation, MsgButtons::Ok, appTitle(), 0, this);
                return;
            }
        }
        QFileDialog::accept();
    }
};

bool within(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

QString g_lastChosenFolder; // where the librarian chose a file last, outside the program folder

std::unique_ptr<Dialogs>& qtInstance()
{
    static std::unique_ptr<Dialogs> d = makeQtDialogs();
    return d;
}

Dialogs* g_dialogs = nullptr;

} // namespace

std::unique_ptr<Dialogs> makeQtDialogs() { return std::make_unique<QtDialogs>(); }

bool insideProgramFolder(const QString& path)
{
    // The data folder may be a link to another disk: it is checked on its own as well.
    const QString p = resolvedPath(path);
    return within(p, resolvedPath(Paths::appRoot())) || within(p, resolvedPath(Paths::dataDir()));
}

QString fileDialogStart(const QString& proposed)
{
    for (const QString& folder : {proposed, g_lastChosenFolder, Paths::documentsDir(), QDir::homePath()})
        if (!folder.isEmpty() && QFileInfo(folder).isDir() && !insideProgramFolder(folder))
            return QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    return QDir::rootPath();
}

void rememberFileChoice(FileRequest::Kind kind, const QString& chosen)
{
    if (chosen.isEmpty()) return;
    const QString folder = kind == FileRequest::Folder ? chosen : QFileInfo(chosen).absolutePath();
    if (QFileInfo(folder).isDir() && !insideProgramFolder(folder)) g_lastChosenFolder = QDir::cleanPath(folder);
}

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r, QWidget* parent)
{
    const QString start = fileDialogStart(r.directory);
    auto dlg = std::make_unique<LibraryFileDialog>(parent, r.title, start, r.filter);
    // Qt's own dialog, so that its dates and kinds read as the rest of the program does.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
    // A dialog only chooses: its menu and keys rename, delete and make nothing.
    dlg->setOption(QFileDialog::ReadOnly);
    dlg->setProxyModel(new TurkishFileDates(dlg.get()));
    // The date column wide enough for a whole date and time under its caption.
    if (auto* details = dlg->findChild<QTreeView*>(QStringLiteral("treeView"))) {
        const QFontMetrics fm(details->font());
        const int wide = qMax(fm.horizontalAdvance(QStringLiteral("00.00.0000 00:00")),
                              fm.horizontalAdvance(details->model()->headerData(3, Qt::Horizontal).toString()));
        details->header()->resizeSection(3, wide + 24);
    }
    switch (r.kind) {
    case FileRequest::Open: dlg->setFileMode(QFileDialog::ExistingFile); break;
    case FileRequest::Save:
        dlg->setAcceptMode(QFileDialog::AcceptSave);
        dlg->setFileMode(QFileDialog::AnyFile);
        dlg->selectFile(QDir(start).filePath(r.suggested));
        break;
    case FileRequest::Folder:
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    return std::unique_ptr<QFileDialog>(std::move(dlg));
}

Dialogs& dialogs() { return g_dialogs ? *g_dialogs : *qtInstance(); }
void setDialogs(Dialogs* d)
{
    g_dialogs = d;
    g_lastChosenFolder.clear();
}

MsgResult msgBox(const QString& text, MsgIcon icon, MsgButtons buttons, const QString& title, int defaultButton,
                 QWidget* parent)
{
    MessageRequest r;
    r.text = text;
    r.title = title;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    return dialogs().message(r, parent);
}

} // namespace vk
