#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>
#include "platform/SafeFile.h"

namespace vk {

class Database;

// File changes that take effect together with a database transaction: all or
// none, also across a crash. Each change is staged beside its target under a
// hidden name of its own (new content in a file written and synced whole, or a
// removal that moves the target aside). Recording the staged names in the
// caller's open transaction is what decides: once that transaction commits, the
// changes are put in place right away (renames in one folder), and a start after
// a crash puts in place what a committed transaction left and undoes the rest
// (finishInterruptedChanges). Without a commit nothing of it shows.
class FileChanges {
public:
    explicit FileChanges(Database& db) : m_db(db) {}
    ~FileChanges(); // undoes what was staged and not applied (the transaction did not commit)
    FileChanges(const FileChanges&) = delete;
    FileChanges& operator=(const FileChanges&) = delete;

    // New content for `target`: `bytes`, or the file `source` copied in small pieces.
    bool stageBytes(const QString& target, const QByteArray& bytes);
    bool stageCopy(const QString& target, const QString& source);
    // Removes `target` (a missing target is nothing to do).
    bool stageRemoval(const QString& target);
    bool isEmpty() const { return m_changes.empty(); }
    // Why the latest stage or apply failed.
    const WriteFailure& failure() const { return m_failure; }

    // Inside the caller's open transaction: the staged names become part of it.
    bool record();
    // After that transaction committed: puts every change in place. False when one
    // could not be put in place now; the next start finishes it.
    bool apply();
    // Without a commit: removes the staged files and puts removed targets back.
    void discard();

    // At start, before the files are used: finishes the changes in `folders` whose
    // transaction committed, undoes the others and removes the temporary files of
    // whole-file writes that a crash left there.
    static void finishInterruptedChanges(Database& db, const QStringList& folders);
    // The same for the program's own folders: data/ and data/Foto.
    static void finishInterruptedChanges(Database& db);

private:
    struct Change {
        QString staged;
        QString target;
        bool removal = false;
    };
    Database& m_db;
    std::vector<Change> m_changes;
    WriteFailure m_failure;
    bool m_done = false;
};

} // namespace vk
