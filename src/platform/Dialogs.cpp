#include "platform/Dialogs.h"
#include <QApplication>
#include <QDateTime>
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
        return dlg->selectedFiles().value(0);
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
        return dlg.exec() == QDialog::Accepted;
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

std::unique_ptr<Dialogs>& qtInstance()
{
    static std::unique_ptr<Dialogs> d = makeQtDialogs();
    return d;
}

Dialogs* g_dialogs = nullptr;

} // namespace

std::unique_ptr<Dialogs> makeQtDialogs() { return std::make_unique<QtDialogs>(); }

std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& r, QWidget* parent)
{
    auto dlg = std::make_unique<QFileDialog>(parent, r.title, r.directory, r.filter);
    // Qt's own dialog, so that its dates and kinds read as the rest of the program does.
    dlg->setOption(QFileDialog::DontUseNativeDialog);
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
        dlg->selectFile(QDir(r.directory).filePath(r.suggested));
        break;
    case FileRequest::Folder:
        dlg->setFileMode(QFileDialog::Directory);
        dlg->setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    return dlg;
}

Dialogs& dialogs() { return g_dialogs ? *g_dialogs : *qtInstance(); }
void setDialogs(Dialogs* d) { g_dialogs = d; }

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
