#include "lookup/TDynForm.h"

#include "common/BrowserLauncher.h"
#include "common/Prompts.h"
#include "common/WindowLook.h"
#include "core/AccountDocument.h"
#include "core/CodePage.h"
#include "core/SecureWipe.h"
#include "lookup/SortGrid.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// Strip kept free right of and below the grid; the one below makes room for Label1.
constexpr int kMargin = 13;
// These indices follow the order of the headers in FormShow and of the field table in CellText, so
// all three change together.
constexpr int kPasswordColumn = 2;
constexpr int kUrlColumn = 3;
constexpr int kDescriptionColumn = 4;
constexpr int kUrlColumnWidth = 200;

// Part of each header's text, so Hide has to put it before the column name when it looks for the
// password column.
const QString kBlanks10 = QStringLiteral("          ");
const QString kBlanks2 = QStringLiteral("  ");

// A field as the grid shows it, built in one buffer: no copy of the field's
// text is let go unwiped on the way.
QString GridText(const QByteArray& field)
{
    QString text = ToScreenText(field);
    QString cell;
    cell.reserve(kBlanks2.size() + text.size());
    cell.append(kBlanks2).append(text);
    ForgetShown(text);
    return cell;
}

} // namespace

TDynForm::TDynForm(const AccountDocument& document, Prompts& prompts, BrowserLauncher& browser, QWidget* parent)
    : QDialog(parent), document_(document), prompts_(prompts), browser_(browser)
{
    setObjectName(QStringLiteral("TDynForm"));
    setWindowTitle(tr("Misc"));
    QFont font = DesignFont();
    font.setPixelSize(11);
    setFont(font);
    resize(406, 420);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setAccessibleName(tr("Description"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    SortGrid1 = new SortGrid(this);
    SortGrid1->setObjectName(QStringLiteral("SortGrid1"));
    SortGrid1->setAccessibleName(tr("Accounts"));
    connect(SortGrid1, &SortGrid::cellSelected, this, &TDynForm::SelectCell);

    Label1 = new QLabel(tr("Best viewed on 800 x 600 pixels monitor - Click on a column header to sort"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = font;
    bold.setBold(true);
    bold.setPixelSize(11);
    Label1->setFont(bold);
    Label1->setFixedHeight(13);
    Label1->adjustSize();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    HidePassword1 = PopupMenu1->addAction(tr("&Hide Password(s)"), this, &TDynForm::Hide);
    HidePassword1->setObjectName(QStringLiteral("HidePassword1"));
    HidePassword1->setCheckable(true);
    HidePassword1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    GotoURL1 = PopupMenu1->addAction(tr("Go to &Web Address"), this, &TDynForm::Visit);
    GotoURL1->setObjectName(QStringLiteral("GotoURL1"));
    GotoURL1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    PopupMenu1->addSeparator();
    SortAscending1 = PopupMenu1->addAction(tr("Sort &Ascending by This Column"), this, &TDynForm::SortAscending);
    SortAscending1->setObjectName(QStringLiteral("SortAscending1"));
    SortDescending1 = PopupMenu1->addAction(tr("Sort &Descending by This Column"), this, &TDynForm::SortDescending);
    SortDescending1->setObjectName(QStringLiteral("SortDescending1"));
    // The shortcuts act while the grid has the focus.
    for (QAction* action : {HidePassword1, GotoURL1}) {
        action->setShortcutContext(Qt::WidgetShortcut);
        SortGrid1->addAction(action);
    }
    connect(SortGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(SortGrid1->viewport()->mapToGlobal(at)); });
}

// The child widgets still exist while this body runs; Qt deletes them afterwards.
TDynForm::~TDynForm()
{
    SortGrid1->ForgetContent();
    // The copies the memo draws from; its document's own store is out of reach.
    for (QTextBlock b = Memo1->document()->begin(); b.isValid(); b = b.next())
        if (b.layout())
            WipeInPlace(b.layout()->text());
    // Comes after the loop, since clearing discards the blocks whose layouts are wiped there.
    Memo1->clear();
    ForgetShown(zoomText_);
}

void TDynForm::SetUpZoom(const QString& description)
{
    role_ = Role::Zoom;
    // A buffer of its own, so wiping it leaves the main window's field alone.
    zoomText_ = QString(description.constData(), description.size());
    setWindowTitle(tr("Description"));
    setFixedSize(380, 380);
    Memo1->setGeometry(rect());
    SortGrid1->hide();
    CentreOnScreen(this);
}

void TDynForm::SetUpViewAll()
{
    role_ = Role::ViewAll;
    setWindowTitle(document_.FileName);
    Memo1->hide();
    // Maximised; without a window manager to honour the state, the size
    // of the screen's free area stands in for it.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    SortGrid1->setGeometry(0, 0, width() - kMargin, height() - kMargin);
}

void TDynForm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous show comes from the window system, as when a minimised window is restored.
    // Filling again then would drop the user's sorting, the selection and the hidden state of the
    // passwords.
    if (!e->spontaneous())
        FormShow();
}

void TDynForm::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    FormResize();
}

void TDynForm::FormShow()
{
    if (role_ == Role::Zoom) {
        Memo1->setPlainText(zoomText_);
        Label1->hide();
        return;
    }
    if (role_ != Role::ViewAll)
        return;
    const QStringList headers = {kBlanks10 + tr("Account"), kBlanks10 + tr("User Name"), kBlanks10 + tr("Password"),
                                 kBlanks10 + tr("Web Site Address"), kBlanks10 + tr("Description")};
    // The grid asks the document for the texts it shows, so a large
    // document is not copied into it.
    SortGrid1->SetSourcedContent(headers, document_.EntryCount(),
                                 [this](int account, int column) { return CellText(account, column); });
    SortGrid1->setColumnWidth(kUrlColumn, kUrlColumnWidth);
    // Setting the check mark from code does not trigger the action, so Hide does not run and the
    // flag is reset separately.
    HidePassword1->setChecked(false);
    passwordsHidden_ = false;
    rowSelected_ = false;
    Label1->show();
    FormResize();
}

QString TDynForm::CellText(int account, int column) const
{
    if (account < 0 || account >= document_.EntryCount())
        return {};
    // Tested before the field is read, so a hidden password is never converted to text. Sorting by
    // this column while it is hidden compares equal marks.
    if (column == kPasswordColumn && passwordsHidden_)
        return tr(InvisiblePassword);
    const QList<QByteArray>* fields[] = {&document_.Accounts(), &document_.UserNames(), &document_.Passwords(),
                                         &document_.Urls(), &document_.Descriptions()};
    if (column < 0 || column >= int(std::size(fields)))
        return {};
    return GridText(fields[column]->at(account));
}

void TDynForm::FormResize()
{
    SortGrid1->setGeometry(0, 0, width() - kMargin, height() - kMargin);
    // FormResize also runs before the grid has been filled, when this column does not exist yet.
    if (SortGrid1->ColumnCount() > kDescriptionColumn)
        SortGrid1->setColumnWidth(kDescriptionColumn, width());
    Memo1->setGeometry(rect());
    // The label overlaps the grid by three pixels and is raised to stay readable. At a height of
    // 420 the grid ends at 407, while the label covers 404 to 417.
    Label1->move(8, height() - 16);
    Label1->raise();
}

void TDynForm::Hide()
{
    // The action checks itself when triggered; the state is ours either way.
    const bool hide = !passwordsHidden_;
    passwordsHidden_ = hide;
    HidePassword1->setChecked(hide);
    // Looked up by header because inserted or deleted columns shift the positions; it stays -1 if
    // the password column was deleted.
    int column = -1;
    for (int c = 0; c < SortGrid1->ColumnCount(); ++c)
        if (SortGrid1->HeaderText(c) == kBlanks10 + tr("Password"))
            column = c;
    if (column < 0)
        return;
    // Rows still shown from the document follow passwordsHidden_; rows that
    // hold their own texts are set one by one.
    for (int row = 0; row < SortGrid1->RowCount(); ++row) {
        // After a sort, row 0 may carry tag 7 and then takes the password of account 7. Rows
        // without an account have a negative tag and are passed over.
        const int account = SortGrid1->RowTag(row);
        if (account < 0 || account >= document_.EntryCount() || SortGrid1->RowIsSourced(row))
            continue;
        SortGrid1->SetCell(row, column, hide ? tr(InvisiblePassword) : GridText(document_.Passwords()[account]));
    }
    SortGrid1->SourceChanged();
}

void TDynForm::Visit()
{
    if (!rowSelected_)
        return;
    const int account = SortGrid1->RowTag(SortGrid1->CurrentRow());
    if (account < 0 || account >= document_.EntryCount())
        return;
    // Taken from the document and not from the cell, whose text begins with two blanks and may
    // have been changed in the grid.
    const QString url = ToScreenText(document_.Urls()[account]);
    if (url.isEmpty())
        return;
    OpenAddressOrReport(browser_, prompts_, url, tr("Default browser not found"), tr("Unable to open default browser"));
}

// Only notes that some row was chosen, which Visit requires; Visit asks the grid for the current
// row itself, so a later sort does no harm.
void TDynForm::SelectCell(int, int) { rowSelected_ = true; }

void TDynForm::SortAscending() { SortGrid1->SortByColumn(SortGrid1->currentIndex().column(), true); }

void TDynForm::SortDescending() { SortGrid1->SortByColumn(SortGrid1->currentIndex().column(), false); }
