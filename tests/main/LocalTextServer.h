/*
 * Accepts local connections, collects each request until its headers are complete and replies from
 * a table keyed by path. Register answers with serve() or serveText() before the client asks,
 * build addresses with url(), and read requests afterwards to see what was fetched. Everything
 * runs on signals, so nothing is answered while the thread blocks without an event loop.
 */
#pragma once
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace vk::test {

// A tiny HTTP server on 127.0.0.1 that answers GETs with fixed texts, in this thread:
// it serves while the code under test waits in its own event loop.
class LocalTextServer {
public:
    struct Answer {
        int status = 200;
        QByteArray contentType = "text/plain; charset=utf-8";
        QByteArray body;
        bool silent = false; // never answer (the client must give up)
    };

    LocalTextServer()
    {
        // Port 0 lets the system pick a free one, which url() then reads back.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { onRead(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    bool listening() const { return m_server.isListening(); }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    // A second answer for the same path replaces the first.
    void serve(const QString& path, const Answer& answer) { m_answers.insert(path, answer); }
    void serveText(const QString& path, const QByteArray& body) { serve(path, Answer{200, "text/plain; charset=utf-8", body, false}); }
    // Paths asked for, in order.
    QStringList requests;

private:
    void onRead(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        // A request may arrive in pieces; the blank line marks the end of its headers.
        if (!buffer.contains("\r\n\r\n")) return;
        const QList<QByteArray> first = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // "GET /a HTTP/1.1" splits into three parts, and part 1 is "/a". A query string stays in
        // it and must match too.
        const QString path = first.size() > 1 ? QString::fromLatin1(first[1]) : QString();
        // Ends the life of the buffer reference, so the path is copied out first.
        m_buffers.remove(socket);
        requests << path;
        const auto it = m_answers.constFind(path);
        const Answer answer = it != m_answers.constEnd() ? *it : Answer{404, "text/html", "<html><body>Not Found</body></html>", false};
        if (answer.silent) return;
        QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.status) + (answer.status == 200 ? " OK" : " Error") +
                              "\r\nContent-Type: " + answer.contentType +
                              "\r\nContent-Length: " + QByteArray::number(answer.body.size()) +
                              "\r\nConnection: close\r\n\r\n" + answer.body;
        socket->write(response);
        // Qt sends the pending bytes before it closes.
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket*, QByteArray> m_buffers;
};

} // namespace vk::test
