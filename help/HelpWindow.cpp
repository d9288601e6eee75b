/*
 * Shows the guide's pages in a text browser beside a list of their titles, with a find bar below.
 * The list, the Contents button, links and the history all end in a change of the browser's
 * source, and PageShown then brings the title, the notice and the marked row into line. The
 * browser's source is the one record of which page is shown. The find box hands its keys to the
 * window, which searches from the browser's text cursor.
 */
#include "HelpWindow.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Only marked for translation here, because no translator is installed when statics are set up;
// PageShown looks the text up with tr and puts the page title in for %1.
const char* const TitlePrefix = QT_TRANSLATE_NOOP("HelpWindow", "Keymarsh 2000 Help - %1");

// Enter finds the next match, Shift+Enter the one before, Escape closes the bar.
class FindBox : public QLineEdit {
public:
    FindBox(HelpWindow* window, QWidget* parent) : QLineEdit(parent), window_(window) {}

protected:
    // The three handled keys end here; the rest go on to QLineEdit, so typing and editing work as
    // usual.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            if (event->modifiers() & Qt::ShiftModifier)
                window_->FindPrevious();
            else
                window_->FindNext();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            window_->HideFindBar();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    HelpWindow* window_;
};

} // namespace

HelpWindow::HelpWindow(const Guide::Start& start, QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("HelpWindow"));
    resize(900, 680);

    contents_ = new QListWidget;
    contents_->setObjectName(QStringLiteral("Contents"));
    contents_->setAccessibleName(tr("Guide pages"));
    for (const QString& page : Guide::Pages()) {
        auto* item = new QListWidgetItem(Guide::PageTitle(page), contents_);
        // The row shows the title, so the file name travels along as item data; ShowPage is called
        // with it and PageShown finds the row by it.
        item->setData(Qt::UserRole, page);
    }
    connect(contents_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });
    // Where the desktop activates items on a single click, one click sends both signals; the
    // second call finds the page already shown and does nothing.
    connect(contents_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ShowPage(item->data(Qt::UserRole).toString()); });

    // Widgets made without a parent, like this one, get one when a layout or the splitter takes
    // them in, and are deleted with it.
    notice_ = new QLabel;
    notice_->setObjectName(QStringLiteral("Notice"));
    notice_->setWordWrap(true);
    notice_->setMargin(6);
    notice_->setStyleSheet(QStringLiteral("background: #fff4c2; border: 1px solid #d9b84a;"));
    notice_->hide();

    browser_ = new QTextBrowser;
    browser_->setObjectName(QStringLiteral("Browser"));
    // Web links go to the desktop's own browser, while links between pages are followed in this
    // widget and enter its history.
    browser_->setOpenExternalLinks(true);
    browser_->setAccessibleName(tr("Guide page"));
    browser_->document()->setDocumentMargin(12);

    findBar_ = new QWidget;
    findBar_->setObjectName(QStringLiteral("FindBar"));
    findText_ = new FindBox(this, findBar_);
    findText_->setObjectName(QStringLiteral("FindText"));
    findText_->setPlaceholderText(tr("Find in page"));
    findText_->setClearButtonEnabled(true);
    findText_->setAccessibleName(tr("Find in page"));
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(QStringLiteral("FindStatus"));
    auto* previous = new QToolButton(findBar_);
    previous->setText(tr("&Previous"));
    auto* next = new QToolButton(findBar_);
    next->setText(tr("&Next"));
    auto* close = new QToolButton(findBar_);
    close->setText(tr("Close"));
    close->setAccessibleName(tr("Close find bar"));
    auto* findLayout = new QHBoxLayout(findBar_);
    findLayout->setContentsMargins(4, 2, 4, 2);
    findLayout->addWidget(new QLabel(tr("Find:"), findBar_));
    findLayout->addWidget(findText_, 1);
    findLayout->addWidget(previous);
    findLayout->addWidget(next);
    findLayout->addWidget(findStatus_);
    findLayout->addWidget(close);
    findBar_->hide();
    connect(previous, &QToolButton::clicked, this, &HelpWindow::FindPrevious);
    connect(next, &QToolButton::clicked, this, &HelpWindow::FindNext);
    connect(close, &QToolButton::clicked, this, &HelpWindow::HideFindBar);
    // "Not found" speaks of the text that was searched for, so it goes as soon as that text
    // changes.
    connect(findText_, &QLineEdit::textChanged, findStatus_, &QLabel::clear);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(notice_);
    pageLayout->addWidget(browser_, 1);
    pageLayout->addWidget(findBar_);

    auto* splitter = new QSplitter;
    splitter->addWidget(contents_);
    splitter->addWidget(page);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 680});
    setCentralWidget(splitter);

    auto* tools = addToolBar(tr("Navigation"));
    tools->setObjectName(QStringLiteral("Navigation"));
    tools->setMovable(false);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    back_ =
        tools->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Back"), browser_, &QTextBrowser::backward);
    back_->setShortcut(QKeySequence::Back);
    // There is no history yet; from here on the browser's signals, connected below, switch this
    // button and Forward.
    back_->setEnabled(false);
    forward_ = tools->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Forward"), browser_,
                                &QTextBrowser::forward);
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    QAction* home = tools->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), tr("Contents"), this,
                                     [this] { ShowPage(Guide::ContentsPage); });
    home->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Home));
    QAction* find = tools->addAction(tr("Find"), this, &HelpWindow::ShowFindBar);
    find->setShortcut(QKeySequence::Find);
    auto* findNext = new QAction(this);
    findNext->setShortcut(QKeySequence::FindNext);
    connect(findNext, &QAction::triggered, this, &HelpWindow::FindNext);
    auto* findPrevious = new QAction(this);
    findPrevious->setShortcut(QKeySequence::FindPrevious);
    connect(findPrevious, &QAction::triggered, this, &HelpWindow::FindPrevious);
    // These two actions have no button, and a shortcut works only once its action belongs to a
    // widget.
    addAction(findNext);
    addAction(findPrevious);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    // Connected before the first ShowPage, so the first page also gets its window title and its
    // marked row.
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpWindow::PageShown);

    ShowPage(start.page);
    // This has to follow ShowPage, because PageShown hides the notice on a page change.
    if (!start.unknownTopic.isEmpty()) {
        notice_->setText(Guide::NotFoundText(start.unknownTopic));
        notice_->show();
    }
    browser_->setFocus();
}

// Taken from the browser, so it stays right after links, back and forward. A "#section" is no part
// of the URL's path and does not change the answer.
QString HelpWindow::CurrentPage() const { return Guide::PageOf(browser_->source()); }

void HelpWindow::ShowPage(const QString& page)
{
    // Asking for the page already on view leaves the reading position and a visible notice alone.
    if (page != CurrentPage())
        browser_->setSource(Guide::PageUrl(page));
}

void HelpWindow::PageShown(const QUrl& url)
{
    const QString page = Guide::PageOf(url);
    notice_->hide();
    findStatus_->clear();
    setWindowTitle(tr(TitlePrefix).arg(Guide::PageTitle(page)));
    for (int i = 0; i < contents_->count(); ++i) {
        if (contents_->item(i)->data(Qt::UserRole).toString() == page) {
            // Marking the row only follows the page, so the list sends no signals of its own for
            // it.
            const QSignalBlocker quiet(contents_);
            contents_->setCurrentRow(i);
        }
    }
}

void HelpWindow::ShowFindBar()
{
    findBar_->show();
    findText_->setFocus();
    // With the old text selected, typing replaces it and Enter searches for it again.
    findText_->selectAll();
}

void HelpWindow::HideFindBar()
{
    findBar_->hide();
    browser_->setFocus();
}

void HelpWindow::FindNext() { Find(false); }

void HelpWindow::FindPrevious() { Find(true); }

void HelpWindow::Find(bool backward)
{
    const QString text = findText_->text();
    if (text.isEmpty())
        return;
    // Without flags the search runs forward and ignores letter case.
    const QTextDocument::FindFlags flags = backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    findStatus_->clear();
    // A hit becomes the browser's selection, and the next search goes on from there.
    if (browser_->find(text, flags))
        return;
    // Round the page once from the other end.
    const QTextCursor before = browser_->textCursor();
    QTextCursor cursor = before;
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    browser_->setTextCursor(cursor);
    // The second search covers the whole page, so a sole match that is already selected is found
    // again and not reported as missing.
    if (!browser_->find(text, flags)) {
        // The jump to the page's end or start is undone, which keeps the reader's selection.
        browser_->setTextCursor(before);
        findStatus_->setText(tr("Not found"));
    }
}
