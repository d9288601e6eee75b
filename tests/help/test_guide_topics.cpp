/*
 * Checks that the help guide and the program that opens it agree. Topics are collected from the
 * keeper's sources by a text scan and sent through Guide::StartFor, which turns command-line
 * arguments into a page and, if nothing matched, the unknown topic. The other tests compare the
 * page list with the files in the :/guide resources and walk the parsed Markdown for links and
 * pictures. Lower bounds on what was found keep a scan or parse that finds nothing from passing
 * unnoticed.
 */
#include "GuideTopics.h"
#include "PrintQt.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace {

// The topics the keeper's windows pass to the help program, read from their
// sources: every call of a help function with a literal topic.
QSet<QString> TopicsInKeeperSources()
{
    // Matches a call such as ShowHelp(QStringLiteral("Preferences")) and captures Preferences. The
    // name before the bracket has to end in help, Help, help_ or Help_; a topic passed in a
    // variable is not seen.
    static const QRegularExpression call(QStringLiteral("[Hh]elp_?\\s*\\(\\s*QStringLiteral\\(\"([^\"]*)\"\\)"));
    QSet<QString> topics;
    // The macro must expand to a string literal, and the directory is read when the test runs, so
    // the sources have to be present then.
    QDirIterator it(QStringLiteral(KEYMARSH_UI_SOURCES), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        // ASSERT_TRUE cannot be used here, since it returns without a value and this function
        // returns a set.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& m : call.globalMatch(text))
            topics << m.captured(1);
    }
    return topics;
}

// Gives null if the page cannot be opened; otherwise the caller owns the document.
QTextDocument* LoadPage(const QString& page)
{
    QFile file(QStringLiteral(":/guide/") + page);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto* doc = new QTextDocument;
    doc->setMarkdown(QString::fromUtf8(file.readAll()));
    return doc;
}

} // namespace

TEST(GuideTopics, EveryTopicTheKeeperPassesOpensAPage)
{
    // The help index, and the topics of the Help buttons.
    QSet<QString> topics{"", "Account Editor", "Change Document Password", "New Database Entry", "Preferences"};
    const QSet<QString> found = TopicsInKeeperSources();
    // Proves that the scan still works: if the pattern or the directory no longer fitted, the set
    // would be empty and the loop below would test just the topics written above.
    for (const char* known : {"Account Editor", "New Database Entry", "Preferences"})
        EXPECT_TRUE(found.contains(known)) << "the source scan misses " << known;
    topics.unite(found);
    for (const QString& topic : topics) {
        // The index is asked for with an empty argument, the others as "@" plus the topic.
        const Guide::Start start = Guide::StartFor({topic.isEmpty() ? QString() : QLatin1Char('@') + topic});
        EXPECT_TRUE(start.unknownTopic.isEmpty()) << topic.toStdString();
        EXPECT_TRUE(Guide::PageExists(start.page)) << topic.toStdString() << " -> " << start.page.toStdString();
        // An unknown topic also lands on the contents page, so a real topic that opens it has not
        // been resolved.
        if (!topic.isEmpty()) {
            EXPECT_NE(start.page, Guide::ContentsPage) << topic.toStdString();
        }
    }
}

// A missing or blank topic opens the contents without reporting anything unknown, while an
// unmatched one opens them and is handed back for the message. Matching ignores case. When a later
// "@" argument matches, an earlier unknown one leaves no trace.
TEST(GuideTopics, StartForArguments)
{
    struct Case {
        QStringList arguments;
        QString page;
        QString unknown;
    };
    const Case cases[] = {
        {{}, "README.md", ""},
        {{""}, "README.md", ""},
        {{"@"}, "README.md", ""},
        {{"@  "}, "README.md", ""},
        {{"@Preferences"}, "options.md", ""},
        {{"@Account Editor"}, "account-editor.md", ""},
        {{"@account editor"}, "account-editor.md", ""},
        {{"@Change Document Password"}, "change-password.md", ""},
        {{"@New Database Entry"}, "new-document.md", ""},
        // Any page by its title, as well.
        {{"@The safe tray"}, "safe-tray.md", ""},
        {{"@kmtool, the command line"}, "kmtool.md", ""},
        {{"@No Such Window"}, "README.md", "No Such Window"},
        // Only "@" arguments name a topic, and the last one counts.
        {{"Preferences"}, "README.md", ""},
        {{"@No Such Window", "@Preferences"}, "options.md", ""},
        {{"@Preferences", "-x", "@Account Editor"}, "account-editor.md", ""},
    };
    for (const Case& c : cases) {
        const Guide::Start start = Guide::StartFor(c.arguments);
        EXPECT_EQ(start.page, c.page) << c.arguments.join('|').toStdString();
        EXPECT_EQ(start.unknownTopic, c.unknown) << c.arguments.join('|').toStdString();
    }
    EXPECT_EQ(Guide::NotFoundText("No Such Window"),
              QStringLiteral("The help has no topic \"No Such Window\". Choose one from the contents below."));
}

// The contents link every page of the guide, and every page has a title.
TEST(GuideTopics, ContentsListEveryPage)
{
    const QStringList pages = Guide::Pages();
    ASSERT_GE(pages.size(), 10);
    EXPECT_EQ(pages.first(), Guide::ContentsPage);
    const QStringList files = QDir(QStringLiteral(":/guide")).entryList({QStringLiteral("*.md")}, QDir::Files);
    // Compared as sets, because Pages() puts the contents first while the directory listing has
    // its own order.
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()), QSet<QString>(pages.begin(), pages.end()));
    for (const QString& page : pages) {
        EXPECT_TRUE(Guide::PageExists(page)) << page.toStdString();
        // A title equal to the file name is taken to mean that the page has no heading.
        EXPECT_NE(Guide::PageTitle(page), page) << page.toStdString() << " has no heading";
    }
    EXPECT_EQ(Guide::PageTitle("README.md"), QStringLiteral("Contents"));
    EXPECT_EQ(Guide::PageTitle("options.md"), QStringLiteral("Options"));
    EXPECT_FALSE(Guide::PageExists("missing.md"));
    EXPECT_FALSE(Guide::PageExists("shots/main-window.png"));
}

// Every link between pages and every picture leads somewhere that exists, as
// the help window and the repository both show them.
TEST(GuideTopics, EveryLinkAndPictureExists)
{
    const QStringList pages = Guide::Pages();
    int links = 0;
    int pictures = 0;
    for (const QString& page : pages) {
        std::unique_ptr<QTextDocument> doc(LoadPage(page));
        ASSERT_TRUE(doc) << page.toStdString();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            // Links and pictures are character formats on the text fragments of a block. A link
            // whose text changes format, say partly bold, spans several fragments and is counted
            // once for each.
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                if (format.isImageFormat()) {
                    const QString name = format.toImageFormat().name();
                    EXPECT_TRUE(QFile::exists(QStringLiteral(":/guide/") + name))
                        << page.toStdString() << ": " << name.toStdString();
                    ++pictures;
                } else if (format.isAnchor()) {
                    const QUrl href(format.anchorHref());
                    // The prefix covers both http and https; web addresses are neither followed
                    // nor counted.
                    if (href.scheme().startsWith(QLatin1String("http")))
                        continue;
                    // A link between pages has to be a bare file name: "options.md" passes,
                    // "options.md#colours" fails for its fragment.
                    EXPECT_TRUE(href.scheme().isEmpty() && href.fragment().isEmpty())
                        << page.toStdString() << ": " << format.anchorHref().toStdString();
                    EXPECT_TRUE(pages.contains(href.path()))
                        << page.toStdString() << " links to " << format.anchorHref().toStdString();
                    ++links;
                }
            }
        }
    }
    EXPECT_GT(links, 20);
    EXPECT_GE(pictures, 9);
}
