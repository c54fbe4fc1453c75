/*
 * Fetches two small text files over the network and decides from them whether to start the
 * updater. Both checks take the same path: a setting or its default gives the address, UrlOku
 * waits for the answer in a local event loop, and one string carries the outcome, with empty text
 * and "no" standing for the two kinds of failure. The start-up check passes over a failed fetch in
 * silence, while the manual check has a message for each outcome. In both, the updater starts only
 * after the librarian answers Yes.
 */
#include "main/VersionCheck.h"
#include "main/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Shell.h"
#include "shared/Messages.h"
#include "shared/Stores.h"
#include "shared/TextRules.h"
#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace vk {

namespace {

const QString kDefaultServer = QStringLiteral("https://www.velmora.com.tr");

// https anywhere; plain http only to this computer (a local test or mirror server).
bool allowedUrl(const QUrl& url)
{
    // A relative address such as "surum.txt" parses as valid but has no host, so it is refused
    // here.
    if (!url.isValid() || url.host().isEmpty()) return false;
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https")) return true;
    if (scheme != QLatin1String("http")) return false;
    const QString host = url.host().toLower();
    if (host == QLatin1String("localhost")) return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isHtml(const QString& text) { return text.contains(QLatin1String("html")); }

} // namespace

QString versionFileUrl()
{
    return settingOr(QStringLiteral("VersionUrl"), kDefaultServer + QStringLiteral("/derediror/kutuphanesurumKelbrin2.txt"));
}

QString updateMessageUrl()
{
    return settingOr(QStringLiteral("MessageUrl"), kDefaultServer + QStringLiteral("/derediror/hatamesaji.txt"));
}

QString UrlOku(const QString& url, int timeoutMs)
{
    // Strict parsing makes a malformed address invalid instead of repairing it, so allowedUrl
    // refuses it before any request is made.
    const QUrl target(url.trimmed(), QUrl::StrictMode);
    if (!allowedUrl(target)) return QString();

    QNetworkAccessManager manager;
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // With this policy a redirect waits until redirectAllowed() is emitted, which gives the
    // handler below its say on every hop.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply* reply = manager.get(request); // owned by the manager

    // A redirect must keep to the same rule as the address itself.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl& next) {
        // Aborting finishes the reply with an error, so a refused redirect leaves the wait early
        // and ends in the error branch below.
        if (allowedUrl(next)) Q_EMIT reply->redirectAllowed();
        else reply->abort();
    });

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(qMax(1, timeoutMs));
    // A reply that has already finished would not signal again, and the loop would then run until
    // the timer. Either signal ends the loop, so isFinished() afterwards tells an answer from a
    // timeout.
    if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    if (!reply->isFinished()) {
        // No answer in time: give it up.
        QObject::disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        return QString();
    }

    // Without an HTTP answer the attribute is empty and reads as 0: a failed connection gives "",
    // a 404 gives "no".
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() != QNetworkReply::NoError) {
        // The server answered, but with an error page instead of the file.
        return status >= 400 ? QStringLiteral("no") : QString();
    }
    if (status >= 300) return QStringLiteral("no");

    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
    const QString text = QString::fromUtf8(reply->readAll());
    if (contentType.contains(QLatin1String("html")) || isHtml(text)) return QStringLiteral("no");
    return text;
}

bool newerVersionAvailable(const QString& fetched, const QString& running)
{
    // Versions are not ordered: with "2.0" running, a fetched "1.9" gives true just as "2.1" does.
    const QString r = trimBlanks(fetched);
    return r != running && !r.isEmpty() && r != QLatin1String("no") && !isHtml(fetched);
}

bool startupVersionCheck(const std::function<void()>& closeSplash, int timeoutMs)
{
    deleteTempFiles();
    const QString fetched = UrlOku(versionFileUrl(), timeoutMs);
    if (!newerVersionAvailable(fetched, frmMain::runningVersion())) return false;

    // This second fetch has its own time limit, so with the default the two can hold up start-up
    // for about 20 seconds.
    const QString message = trimBlanks(UrlOku(updateMessageUrl(), timeoutMs));
    // A message file that could not be read leaves the built-in question, never an empty box.
    const QString question = (message == QLatin1String("no") || message.isEmpty())
        ? QStringLiteral("Programın yeni sürümü mevcut. Programınızı Şimdi Güncellemek istermisiniz?")
        : message;
    if (msgBox(question, MsgIcon::Information, MsgButtons::YesNo, appTitle(), 0) != MsgResult::Yes) return false;

    // An empty std::function throws when called, and the default argument is empty.
    if (closeSplash) closeSplash();
    startUpdater();
    return true;
}

bool manualVersionCheck(QWidget* parent, int timeoutMs)
{
    const QString s = trimBlanks(UrlOku(versionFileUrl(), timeoutMs));
    const QString running = frmMain::runningVersion();

    // These three tests separate the cases that newerVersionAvailable folds into one false, so
    // whatever passes them is a non-empty text that differs from the running version.
    if (isHtml(s) || s == QLatin1String("no")) {
        msgBox(QStringLiteral("Güncelleme servisi ile bağlantı kurulamadı. Bu geçici bir hata olabilir. \r\n"
                              "Lütfen daha sonra tekrar deneyiniz veya ") +
                   makerSiteAddress() + QStringLiteral(" web adresindeki konu ile ilgili duyuları takip ediniz"),
               MsgIcon::Information, MsgButtons::Ok, appTitle(), 0, parent);
        return false;
    }
    if (s == running) {
        msgBox(QStringLiteral("Program zaten Güncel Durumda."), MsgIcon::Information, MsgButtons::Ok, appTitle(), 0,
               parent);
        return false;
    }
    if (s.isEmpty()) {
        msgBox(QStringLiteral("Lütfen internet bağlantınızı kontrol ederek yeniden deneyiniz."), MsgIcon::Information,
               MsgButtons::Ok, QStringLiteral("Güncelleme Hatası"), 0, parent);
        return false;
    }
    if (msgBox(QStringLiteral("Güncelleme için programın kapatılması gerekmektedir. Devam etmek istiyor musunuz?"),
               MsgIcon::Information, MsgButtons::YesNo, appTitle(), 0, parent) != MsgResult::Yes)
        return false;

    // Ends at once: the main window is not unloaded, so no exit routine and no backup.
    startUpdater();
    shell().quit(0);
    return true;
}

} // namespace vk
