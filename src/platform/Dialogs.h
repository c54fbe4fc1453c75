#pragma once
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;
class QFileDialog;
class QPrinter;

namespace vk {

// Every message box, input box, file dialog, folder picker and print dialog goes
// through this one interface. The program installs the Qt implementation; tests
// install a double that records each request and answers from a queue.
enum class MsgIcon { None, Information, Exclamation, Critical, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgResult { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MessageRequest {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    int defaultButton = 0; // 0 = first button, 1 = second, 2 = third
    // Captions in place of the standard ones, in the order of the buttons ("&" marks the
    // key that answers with Alt); the answers stay those of `buttons`.
    QStringList captions;
};

struct FileRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString title;
    QString directory;   // where to open; empty: where the librarian chose last, else the documents folder
    QString filter;      // "Resimler (*.jpg *.png)"
    QString suggested;   // file name proposed in a save dialog
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    virtual MsgResult message(const MessageRequest& request, QWidget* parent) = 0;
    // An input box: the typed text, or nothing when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title, const QString& initial,
                                         QWidget* parent) = 0;
    // A file or folder path, or the empty text when cancelled.
    virtual QString file(const FileRequest& request, QWidget* parent) = 0;
    // The print dialog for `printer`; true when the user chose to print.
    virtual bool print(QPrinter* printer, QWidget* parent) = 0;
};

Dialogs& dialogs();
void setDialogs(Dialogs* d);           // null restores the Qt implementation; no chosen folder is kept
std::unique_ptr<Dialogs> makeQtDialogs();
// The file or folder dialog the Qt implementation shows for `request`, not yet shown.
// It never changes a file: no rename, delete or new folder, by menu or by key (a save
// dialog only names the file the program writes, never one in the program folder), and
// it opens at fileDialogStart(request.directory).
std::unique_ptr<QFileDialog> makeFileDialog(const FileRequest& request, QWidget* parent);
// True when `path` is the program folder, its data folder or lies inside either.
bool insideProgramFolder(const QString& path);
// Where a file dialog opens: the proposed folder, else the folder the librarian chose
// last, else the documents folder, else the home folder; never a folder inside the
// program folder, which holds the library's data.
QString fileDialogStart(const QString& proposed);
// Remembers the folder of what the librarian chose in a dialog of `kind` (a choice inside
// the program folder is not remembered); every dialog implementation calls it.
void rememberFileChoice(FileRequest::Kind kind, const QString& chosen);

// The system's caption of validation boxes.
inline QString appTitle() { return QStringLiteral("Velmora Kütüphane Kelbrin"); }

// Shortcut for the usual box: a text, a title (default the system's caption), an icon and buttons.
MsgResult msgBox(const QString& text, MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok,
                 const QString& title = appTitle(), int defaultButton = 0, QWidget* parent = nullptr);

} // namespace vk
