#pragma once

#include "core/PrintLayout.h"
#include "settings/Settings.h"

#include <QFont>
#include <QList>

#include <functional>

class QPainter;

// The print's point size by the "Font Size" item: 8, 10, 12, 14; any other
// item leaves 8.
int PrintPointSize(Settings::FontSizeChoice size);

// The print's font: the chosen face when the system has it ("Default", an
// empty or unknown name give the windows' default face), plain, at the chosen size.
QFont PrintFont(const Settings& settings);

// Draws the pages, each text with its top-left corner at its place, the
// headings bold and underlined. newPage starts the next page; false when it
// could not, and drawing stops there.
bool PaintPages(QPainter& painter, const QList<PrintLayout::Page>& pages, const QFont& font,
                const std::function<bool()>& newPage);
