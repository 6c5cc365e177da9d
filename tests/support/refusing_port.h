#pragma once

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

// A port on 127.0.0.1 that refuses every connection for as long as this lives: bound, without
// sharing, so no other socket can take it, and never listening. A port merely closed again could
// be taken by another test running beside this one.
class RefusingPort {
public:
    RefusingPort() { m_socket.bind(QHostAddress::LocalHost, 0, QAbstractSocket::DontShareAddress); }
    quint16 port() const { return m_socket.localPort(); }
    QUrl address() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port())); }

private:
    QTcpSocket m_socket;
};
