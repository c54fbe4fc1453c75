#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include "platform/SafeFile.h"

class QFile;

namespace vk {

// Why nothing may be written at `path`, a name a person chose (a saved report, a
// print job's file, an export): in Turkish, naming the file, and its owner when it is
// another login's; empty when it may. Refused: the program's own places (the program
// folder and its data folder, the settings folder and file, the backup folder and
// everything in it, a folder holding a backup index), anything under the name that is
// not a plain file (a link, even a dangling one, a folder, a pipe, a device), another
// login's file, an existing archive, database, settings or INI file, and a folder that
// cannot be reached, entered or written (folderRefusal).
QString chosenFileRefusal(const QString& path);
// `path` with its links resolved as far as it exists; the parts not made yet keep their names.
QString resolvedPath(const QString& path);

// Why no file can be made in `folder`, as one sentence that names the folder, the cause
// and the folder's owner: it cannot be reached (a link loop, a drive gone, a folder on
// the way that may not be entered), it is not a folder, this login may not enter or
// write it, or (with `ownOnly`) it is another login's. Empty when a file can be made
// there, and for a folder that does not exist (its maker tells what stops it).
QString folderRefusal(const QString& folder, bool ownOnly = false);
// The refusal of `path` when its folder could not be made (`error`: the system's cause).
QString folderNotMade(const QString& path, int error);
// The sentence for a file at `path` not written because the program's own temporary
// folder could not take the copy a writer makes by name first.
QString tempFailureMessage(const QString& path, const WriteFailure& failure);

// The sentence that names a file that could not be written and the cause ("diskte yer
// kalmadı" for a full disk, "yazma izni yok" where the login may not write).
QString writeFailureMessage(const QString& path, const WriteFailure& failure, bool existedBefore);

// A file written at a chosen name. open() runs the check above and creates a new
// owner-only file beside the name (never over a name, never through a link); the
// content goes into that file, through write() or by a writer that opens it by its
// name (stagedPath(): a printer, a workbook library); commit() syncs it and renames it
// over the chosen name. Until then the name is untouched; a file not committed is
// removed when the object goes, and one a killed run left is removed by the next start
// (it is noted in the program's record of what it makes).
class ChosenFile {
public:
    explicit ChosenFile(const QString& path);
    ~ChosenFile();
    ChosenFile(const ChosenFile&) = delete;
    ChosenFile& operator=(const ChosenFile&) = delete;

    bool open();
    bool isOpen() const { return m_fd >= 0; }
    QString path() const { return m_path; }
    QString stagedPath() const { return m_staged; }

    // Writes every byte at the end of the new file, or records why not.
    bool write(const char* data, qint64 size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Records a failure the caller found in what a writer left (a cut short file).
    void failed(int error);

    // The new file whole on the disk and renamed over the name; false with problem() set.
    bool commit();
    // Removes the new file; the name stays as it was.
    void abandon();

    // Why the file was refused or not written: a sentence naming the file and the cause.
    QString problem() const { return m_problem; }
    bool refused() const { return m_refused; }
    const WriteFailure& failure() const { return m_failure; }

private:
    bool fail(int error);
    bool stillOurs() const;
    void forgetNoted();

    QString m_path;
    QString m_staged;     // the new file's path through the folder's descriptor
    QString m_stagedName; // its name in the folder
    QString m_noted;      // its path in the program's record of what it makes
    int m_dir = -1;       // the chosen name's folder, opened once
    int m_fd = -1;
    quint64 m_device = 0, m_inode = 0;
    bool m_existed = false;
    bool m_refused = false;
    QString m_problem;
    WriteFailure m_failure;
};

} // namespace vk
