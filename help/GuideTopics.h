#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>
#include <QUrl>

// The user guide compiled into the help program: its pages, their titles and
// the topics the keeper asks for. Pages are Markdown files of docs/guide/,
// named by their file name ("options.md").
namespace Guide {

// Shown for a launch without a topic, and for a topic the guide does not know.
inline const QString ContentsPage = QStringLiteral("README.md");

QUrl PageUrl(const QString& page);
// The page a URL of the guide shows; empty for anything else.
QString PageOf(const QUrl& url);
bool PageExists(const QString& page);
// The page's first heading.
QString PageTitle(const QString& page);
// The contents first, then every page in the order the contents link them.
QStringList Pages();

// The page for a topic (letter case and outer blanks ignored): a topic the
// keeper's windows pass, else the title of a page. Empty when none fits.
QString PageForTopic(const QString& topic);

// What a start shows. The keeper passes one argument: "" for the contents,
// "@" + topic for a topic; the last argument of that form counts.
struct Start {
    QString page;
    QString unknownTopic; // the topic that was asked for and not found
};
Start StartFor(const QStringList& arguments);

// The line above the contents when a topic was not found.
QString NotFoundText(const QString& topic);

// The keeper's picture, for the help window.
QIcon ProgramIcon();

} // namespace Guide
