#pragma once
#include "backup/BackupEngine.h"
#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace vk {

// A small window that shows long work of the backup engine (a backup at exit, a
// restore, a check): what is being done and how far it is. It is modal for the
// whole program and cannot be closed, so no new work starts meanwhile; events are
// processed while it is up so every window stays painted.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(const QString& text, QWidget* parent = nullptr);
    void setStep(const QString& step, int percent); // percent < 0: not known

    QLabel* lblBilgi = nullptr;
    QLabel* lblAdim = nullptr; // the step, also while the bar only moves
    QProgressBar* pbar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// Routes the engine's progress into `show` for as long as it lives, processing the
// window system's events (but no input) at each report.
class ProgressRoute {
public:
    explicit ProgressRoute(std::function<void(const QString& step, int percent)> show);
    ~ProgressRoute();
    ProgressRoute(const ProgressRoute&) = delete;
    ProgressRoute& operator=(const ProgressRoute&) = delete;

private:
    std::function<void(const QString&, int)> m_previous;
};

// One backup of the engine shown in a ProgressWindow over `parent` from start to end:
// the step and percentage while it runs, every window painted, and no input taken.
// Keys and clicks that arrive meanwhile are spent on the progress window before it
// closes, so none of them reaches the window under it afterwards. `notes` as runBackup.
BackupOutcome runBackupWithProgress(const QString& folder, bool beforeMaintenance, const QString& name, bool automatic,
                                    QWidget* parent = nullptr, Notes notes = Notes::Tell);

// Runs `work`; the moment it first reports progress a ProgressWindow with `text` comes
// up and follows it to the end, taking no input. Work that reports nothing (an
// opening with nothing to upgrade) shows no window at all.
bool runShowingProgress(const QString& text, const std::function<bool()>& work, QWidget* parent = nullptr);

// The check of an archive picked for a restore (BackupEngine::checkArchive: every entry
// inflated, nothing written) shown in a ProgressWindow over `parent` from its start, with
// the step and how far it has come, taking no input.
bool checkArchiveWithProgress(const QString& path, QString* why, QWidget* parent = nullptr);

} // namespace vk
