#include "backup/ProgressWindow.h"
#include "backup/BackupEngine.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vk {

ProgressWindow::ProgressWindow(const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* l = new QVBoxLayout(this);
    lblBilgi = new QLabel(text, this);
    lblBilgi->setWordWrap(true);
    l->addWidget(lblBilgi);
    pbar = new QProgressBar(this);
    pbar->setRange(0, 100);
    pbar->setValue(0);
    l->addWidget(pbar);
    resize(460, 120);
}

void ProgressWindow::setStep(const QString& step, int percent)
{
    if (percent < 0) {
        pbar->setRange(0, 0); // moving without an end known
    } else {
        pbar->setRange(0, 100);
        pbar->setValue(percent);
    }
    pbar->setFormat(step + QStringLiteral(" %p%"));
    pbar->setTextVisible(percent >= 0);
    setToolTip(step);
}

void ProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

void ProgressWindow::keyPressEvent(QKeyEvent* event) { event->accept(); } // Esc does not close it

ProgressRoute::ProgressRoute(std::function<void(const QString&, int)> show) : m_previous(BackupEngine::progressSink())
{
    BackupEngine::progressSink() = [show = std::move(show)](const QString& step, int percent) {
        show(step, percent);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

ProgressRoute::~ProgressRoute() { BackupEngine::progressSink() = m_previous; }

BackupOutcome runBackupWithProgress(const QString& folder, bool beforeMaintenance, const QString& name, bool automatic,
                                    QWidget* parent)
{
    ProgressWindow window(QStringLiteral("Verileriniz yedekleniyor. Lütfen bekleyiniz ve işlem tamamlanana kadar "
                                         "bilgisayarınızı kapatmayınız."),
                          parent);
    window.show();
    const ProgressRoute route([&window](const QString& step, int percent) { window.setStep(step, percent); });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const BackupOutcome outcome = BackupEngine::runBackup(folder, beforeMaintenance, name, automatic);
    // Input held back during the run is delivered now, while this window still blocks
    // every other one and swallows keys: none of it starts work after the run.
    QCoreApplication::processEvents();
    return outcome;
}

} // namespace vk
