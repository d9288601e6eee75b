/*
 * Serves the user guide from the Qt resource in the program: page names go in, and Markdown text,
 * titles, URLs and the page for a start argument come out. Pages are read through ReadPage, which
 * registers the resource first, so its callers need not. StartFor passes a topic to PageForTopic,
 * which tries the fixed table and then the titles of the pages that the contents page links.
 */
#include "GuideTopics.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

// The guide lives in this program's static library: nothing pulls the
// resource in but this (outside any namespace, as the resource asks).
static void LoadGuide()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(guide);
        return true;
    }();
    (void)loaded;
}

namespace Guide {
namespace {

const QString Root = QStringLiteral(":/guide/");

// The topics of the keeper's Help buttons, and the page each one opens.
struct Topic {
    const char* name;
    const char* page;
};
constexpr Topic KeeperTopics[] = {
    {"Account Editor", "account-editor.md"},
    {"Change Document Password", "change-password.md"},
    {"New Database Entry", "new-document.md"},
    {"Preferences", "options.md"},
};

// A name with a slash is refused, which keeps the lookup inside the guide's folder. A page that
// cannot be opened looks the same as an empty one.
QString ReadPage(const QString& page)
{
    LoadGuide();
    QFile file(Root + page);
    if (page.isEmpty() || page.contains(QLatin1Char('/')) || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

QUrl PageUrl(const QString& page) { return QUrl(QStringLiteral("qrc:/guide/") + page); }

QString PageOf(const QUrl& url)
{
    if (url.scheme() != QLatin1String("qrc") || !url.path().startsWith(QLatin1String("/guide/")))
        return {};
    // "/guide/" has 7 characters, so "qrc:/guide/options.md" gives "options.md".
    return url.path().mid(7);
}

bool PageExists(const QString& page) { return page.endsWith(QLatin1String(".md")) && !ReadPage(page).isEmpty(); }

QString PageTitle(const QString& page)
{
    // A blank must follow the first "#", so "## Part" is passed over, and blanks at the end of the
    // line stay out of the title.
    static const QRegularExpression heading(QStringLiteral("^# +(.+?)\\s*$"), QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = heading.match(ReadPage(page));
    return match.hasMatch() ? match.captured(1) : page;
}

QStringList Pages()
{
    // Links of the form [title](page.md), in the order the contents give them.
    static const QRegularExpression link(QStringLiteral("\\]\\(([a-z0-9-]+\\.md)\\)"));
    QStringList pages{ContentsPage};
    for (const QRegularExpressionMatch& m : link.globalMatch(ReadPage(ContentsPage))) {
        if (!pages.contains(m.captured(1)))
            pages << m.captured(1);
    }
    return pages;
}

QString PageForTopic(const QString& topic)
{
    const QString wanted = topic.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const Topic& t : KeeperTopics) {
        if (wanted.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0)
            return QLatin1String(t.page);
    }
    // Pages starts with the contents page, so its title is found as well.
    for (const QString& page : Pages()) {
        if (wanted.compare(PageTitle(page), Qt::CaseInsensitive) == 0)
            return page;
    }
    return {};
}

Start StartFor(const QStringList& arguments)
{
    QString topic;
    for (const QString& a : arguments) {
        // A bare "@" also replaces an earlier topic: "@Preferences" followed by "@" shows the
        // contents.
        if (a.startsWith(QLatin1Char('@')))
            topic = a.mid(1);
    }
    if (topic.trimmed().isEmpty())
        return {ContentsPage, {}};
    const QString page = PageForTopic(topic);
    if (page.isEmpty())
        return {ContentsPage, topic};
    return {page, {}};
}

QString NotFoundText(const QString& topic)
{
    return QCoreApplication::translate("Guide", "The help has no topic \"%1\". Choose one from the contents below.")
        .arg(topic);
}

QIcon ProgramIcon()
{
    // The icon may be wanted before any page is read, so the resource is registered here too.
    LoadGuide();
    return QIcon(QStringLiteral(":/help/keymarsh.svg"));
}

} // namespace Guide
