// A small web server for the tests that open exported lessons as a student's browser does
// from a web server: it serves the files of one folder to GET requests and notes every
// request that found nothing.
#pragma once

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class LessonServer : public QObject {
public:
    explicit LessonServer(const QString& root) : m_root(root) {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
        m_server.listen(QHostAddress::LocalHost);
    }

    // The address of a path below the folder; path is percent-encoded here.
    QUrl url(const QString& path) const {
        QUrl address(QStringLiteral("http://127.0.0.1"));
        address.setPort(m_server.serverPort());
        address.setPath(path);
        return address;
    }

    QStringList requested; // the path of every request, in order
    QStringList failed;    // "404 /path" for every request that found nothing

private:
    void serve(QTcpSocket* socket) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_requests[socket] += socket->readAll();
            const QByteArray request = m_requests.value(socket);
            if (!request.contains("\r\n\r\n")) return;
            m_requests.remove(socket);
            const QByteArray target = request.split(' ').value(1);
            const QString path = QUrl::fromPercentEncoding(target.split('?').value(0));
            requested << path;
            QFile file(m_root + path);
            QByteArray head;
            QByteArray body;
            if (!path.contains(QLatin1String("..")) && file.open(QIODevice::ReadOnly)) {
                body = file.readAll();
                head = "HTTP/1.1 200 OK\r\nContent-Type: " + type(path) + "\r\n";
            } else {
                failed << QStringLiteral("404 ") + path;
                head = "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\n";
            }
            socket->write(head + "Content-Length: " + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    static QByteArray type(const QString& path) {
        if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".htm")))
            return "text/html; charset=windows-1252";
        if (path.endsWith(QLatin1String(".svg"))) return "image/svg+xml";
        if (path.endsWith(QLatin1String(".js"))) return "text/javascript";
        if (path.endsWith(QLatin1String(".css"))) return "text/css";
        if (path.endsWith(QLatin1String(".xml"))) return "text/xml";
        if (path.endsWith(QLatin1String(".png"))) return "image/png";
        if (path.endsWith(QLatin1String(".jpg"))) return "image/jpeg";
        return "application/octet-stream";
    }

    QTcpServer m_server;
    QString m_root;
    QHash<QTcpSocket*, QByteArray> m_requests;
};
