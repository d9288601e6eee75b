#pragma once

#include <QObject>
#include <QString>

// What happened to the open document, announced by the document commands.
// Every family that cares connects to these; none is called back through them.
class DocumentEvents : public QObject {
    Q_OBJECT

signals:
    // The user opened the document read from path.
    void documentOpened(const QString& path);
    // The open document was written whole to path.
    void documentSaved(const QString& path);
    void documentClosed();
};
