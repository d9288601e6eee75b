/*
 * Turns the print settings into a font and draws texts already placed by the layout; the caller
 * begins and ends the painter, which must be active when PaintPages runs.
 */
#include "printing/PrintPainter.h"

#include "common/WindowLook.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

int PrintPointSize(Settings::FontSizeChoice size)
{
    switch (size) {
    case Settings::FontSizeChoice::Points8: return 8;
    case Settings::FontSizeChoice::Points10: return 10;
    case Settings::FontSizeChoice::Points12: return 12;
    case Settings::FontSizeChoice::Points14: return 14;
    case Settings::FontSizeChoice::None: break;
    }
    return 8;
}

QFont PrintFont(const Settings& settings)
{
    QFont font = DesignFont();
    const QString& face = settings.Font;
    if (!face.isEmpty() && face.compare(QLatin1String("Default"), Qt::CaseInsensitive) != 0
        && QFontDatabase::hasFamily(face))
        font.setFamily(face);
    font.setPointSize(PrintPointSize(settings.FontSize));
    font.setBold(false);
    font.setItalic(false);
    font.setUnderline(false);
    return font;
}

bool PaintPages(QPainter& painter, const QList<PrintLayout::Page>& pages, const QFont& font,
                const std::function<bool()>& newPage)
{
    QFont heading = font;
    heading.setBold(true);
    heading.setUnderline(true);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // The first page is open once the painter has begun, so three pages take two calls.
        if (p > 0 && !newPage())
            return false;
        for (const PrintLayout::PlacedText& text : pages[p]) {
            painter.setFont(text.Heading ? heading : font);
            // drawText places the baseline, so the ascent of the font just set is added: a top of
            // 100 with an ascent of 12 draws at 112.
            painter.drawText(QPoint(text.X, text.Y + painter.fontMetrics().ascent()), text.Text);
        }
    }
    painter.setFont(font);
    return true;
}
