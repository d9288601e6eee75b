/*
 * Shows a status message that may be too long for the bar. Shorten works out the text that fits,
 * ShownText applies it to the current message and the message area, and paintEvent draws the
 * result. Nothing shortened is stored: MessageChanged compares the drawn text with the whole one
 * to decide on the tool tip, and hands the whole one to the accessible name.
 */
#include "frame/StatusLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent)
{
    connect(this, &QStatusBar::messageChanged, this, &StatusLine::MessageChanged);
}

QString StatusLine::Shorten(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    // The words, and a path whole though it holds blanks: from the word its
    // first "/" begins to the end of the word with its last.
    static const QRegularExpression word(QStringLiteral("\\S+"));
    qsizetype start = -1, length = 0;
    for (QRegularExpressionMatchIterator it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Strictly longer, so the first of several equally long words is taken.
        if (m.capturedLength() > length) {
            start = m.capturedStart();
            length = m.capturedLength();
        }
    }
    // In "Saved /home/a b/c.kmd" the longest word has 7 characters, but this matches all 15 of
    // "/home/a b/c.kmd", which is then elided as one piece.
    static const QRegularExpression path(QStringLiteral("(?<!\\S)/.*/\\S*"));
    if (const QRegularExpressionMatch m = path.match(text); m.hasMatch() && m.capturedLength() > length) {
        start = m.capturedStart();
        length = m.capturedLength();
    }
    if (start >= 0) {
        const QString before = text.left(start);
        const QString after = text.mid(start + length);
        // What the text around the word leaves over; it can be negative, and then the test below
        // fails.
        const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
        // A word kept to a few letters says nothing: then the end goes instead.
        if (room >= metrics.horizontalAdvance(QStringLiteral("abcd…wxyz"))) {
            const QString shortened =
                before + metrics.elidedText(text.mid(start, length), Qt::ElideMiddle, room) + after;
            // Pieces measured one by one need not add up to the width of the joined text, so the
            // result is measured again.
            if (metrics.horizontalAdvance(shortened) <= width)
                return shortened;
        }
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

QRect StatusLine::MessageArea() const
{
    // Where QStatusBar draws its message: inside its layout's margins.
    return rect().adjusted(6, 0, -6, 0);
}

QString StatusLine::ShownText() const { return Shorten(currentMessage(), fontMetrics(), MessageArea().width()); }

void StatusLine::MessageChanged(const QString& text)
{
    const bool cut = ShownText() != text;
    setToolTip(cut ? text : QString());
    setAccessibleName(text);
}

void StatusLine::paintEvent(QPaintEvent* event)
{
    // Without a message the base class paints everything. With one, the panel and text are drawn
    // here, because the base class would draw the message unshortened.
    if (currentMessage().isEmpty()) {
        QStatusBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_PanelStatusBar, &option, &painter, this);
    painter.setPen(palette().windowText().color());
    painter.drawText(MessageArea(), Qt::AlignLeading | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}
