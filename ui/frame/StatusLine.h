#pragma once

#include <QStatusBar>
#include <QString>

class QFontMetrics;

// The main window's status bar, for messages longer than its fixed width:
// the longest word (a path, a file name) gives way in its middle first, and
// the whole message stays readable in the tool tip and on the accessibility
// bus. currentMessage() is always the whole message.
class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // The message as drawn.
    QString ShownText() const;

    // text within width: as it is when it fits; else its longest word elided
    // in the middle; else the whole elided at its end.
    static QString Shorten(const QString& text, const QFontMetrics& metrics, int width);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void MessageChanged(const QString& text);
    QRect MessageArea() const;
};
