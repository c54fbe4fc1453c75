/*
 * Shows the engine's long work in a modal window and keeps the program painted meanwhile. The
 * public functions at the end pass their work to runInProgressWindow(), which puts a ProgressRoute
 * in place of the engine's progress sink. Each report then travels from the engine through the
 * route to setStep(), after which pending events other than user input are processed. The work
 * runs in the calling thread, so the window is repainted only when a report arrives.
 */
#include "backup/ProgressWindow.h"
#include "backup/BackupEngine.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <memory>

namespace vk {

ProgressWindow::ProgressWindow(const QString& text, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QCoreApplication::applicationName());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowModality(Qt::ApplicationModal);
    auto* l = new QVBoxLayout(this);
    lblBilgi = new QLabel(text, this);
    lblBilgi->setWordWrap(true);
    // Markup in the text is shown as typed, not interpreted.
    lblBilgi->setTextFormat(Qt::PlainText);
    l->addWidget(lblBilgi);
    lblAdim = new QLabel(this);
    l->addWidget(lblAdim);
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
        // The range is set again because an earlier step of unknown length may have left it at 0
        // to 0. With 42 the bar then reads the step's name and "42%".
        pbar->setRange(0, 100);
        pbar->setValue(percent);
    }
    pbar->setFormat(step + QStringLiteral(" %p%"));
    pbar->setTextVisible(percent >= 0);
    lblAdim->setText(step);
    setToolTip(step);
}

// With a parent, QDialog places the window itself. Without one it is centred here: on a free area
// of 1920 by 1080 a window of 460 by 120 moves to 959 - 229 = 730 and 539 - 59 = 480.
void ProgressWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Over the splash and every other window of the start, in the middle of the screen.
    if (!parentWidget())
        if (const QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
}

void ProgressWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

// The base class is not called, as it would turn Esc into reject().
void ProgressWindow::keyPressEvent(QKeyEvent* event) { event->accept(); } // Esc does not close it

// The old sink is saved in the initializer, before the body replaces it. Routes may be nested if
// they end in reverse order, each putting back the one it found.
ProgressRoute::ProgressRoute(std::function<void(const QString&, int)> show) : m_previous(BackupEngine::progressSink())
{
    BackupEngine::progressSink() = [show = std::move(show)](const QString& step, int percent) {
        show(step, percent);
        // Excluded input is not dropped; it waits for the next call without this flag.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

ProgressRoute::~ProgressRoute() { BackupEngine::progressSink() = m_previous; }

namespace {
bool runInProgressWindow(const QString& text, const std::function<bool()>& work, QWidget* parent, bool showAtOnce)
{
    // Declared before the route so that it is destroyed after it: the sink refers to this variable
    // and must be gone first.
    std::unique_ptr<ProgressWindow> window;
    const auto bringUp = [&] {
        if (window) return;
        window = std::make_unique<ProgressWindow>(text, parent);
        window->show();
    };
    if (showAtOnce) {
        bringUp();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // The route paints the window after each step it shows.
    const ProgressRoute route([&](const QString& step, int percent) {
        bringUp();
        window->setStep(step, percent);
    });
    const bool result = work();
    // Input held back during the run is delivered now, while this window still blocks
    // every other one and swallows keys: none of it starts work after the run.
    if (window) QCoreApplication::processEvents();
    return result;
}
} // namespace

BackupOutcome runBackupWithProgress(const QString& folder, bool beforeMaintenance, const QString& name, bool automatic,
                                    QWidget* parent, Notes notes)
{
    // The helper passes on only a bool, so the full outcome leaves the work through this captured
    // variable.
    BackupOutcome outcome;
    runInProgressWindow(QStringLiteral("Verileriniz yedekleniyor. Lütfen bekleyiniz ve işlem tamamlanana kadar "
                                       "bilgisayarınızı kapatmayınız."),
                        [&] {
                            outcome = BackupEngine::runBackup(folder, beforeMaintenance, name, automatic,
                                                               DamagedData::ArchiveAndTell, notes);
                            return outcome.made;
                        },
                        parent, true);
    return outcome;
}

bool runShowingProgress(const QString& text, const std::function<bool()>& work, QWidget* parent)
{
    return runInProgressWindow(text, work, parent, false);
}

bool checkArchiveWithProgress(const QString& path, QString* why, QWidget* parent)
{
    return runInProgressWindow(QStringLiteral("Seçtiğiniz yedek denetleniyor. Lütfen bekleyiniz."),
                               [&] { return BackupEngine::checkArchive(path, why); }, parent, true);
}

} // namespace vk
