/*
 * Drives IncrementalSearchBox with key and mouse events and checks what it shows, searches for and
 * signals. The box holds two texts that the cases keep apart: the search text, which is what was
 * typed, and the shown text, which is that text completed to a matching item with the added tail
 * selected. Fixture builds an active window around a filled box, Play turns a script into key
 * events, and the table of Rows compares the outcome. The later cases cover the mouse, the
 * drop-down list, shortcuts, and changes to the items.
 */
#include "common/IncrementalSearchBox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

namespace {

QList<QByteArray> Names(std::initializer_list<const char*> names)
{
    QList<QByteArray> out;
    for (const char* n : names)
        out.append(QByteArray(n));
    return out;
}

// Types a script into the box: plain characters are typed, {NAME} is a key.
void Play(QWidget* box, const QString& script)
{
    static const QMap<QString, std::pair<Qt::Key, Qt::KeyboardModifiers>> keys = {
        {"BS", {Qt::Key_Backspace, Qt::NoModifier}},  {"ESC", {Qt::Key_Escape, Qt::NoModifier}},
        {"DEL", {Qt::Key_Delete, Qt::NoModifier}},    {"UP", {Qt::Key_Up, Qt::NoModifier}},
        {"DOWN", {Qt::Key_Down, Qt::NoModifier}},     {"PGUP", {Qt::Key_PageUp, Qt::NoModifier}},
        {"PGDN", {Qt::Key_PageDown, Qt::NoModifier}}, {"HOME", {Qt::Key_Home, Qt::NoModifier}},
        {"END", {Qt::Key_End, Qt::NoModifier}},       {"LEFT", {Qt::Key_Left, Qt::NoModifier}},
        {"RIGHT", {Qt::Key_Right, Qt::NoModifier}},   {"CX", {Qt::Key_X, Qt::ControlModifier}},
        {"CA", {Qt::Key_A, Qt::ControlModifier}},
    };
    for (qsizetype i = 0; i < script.size(); ++i) {
        if (script[i] == '{') {
            const qsizetype end = script.indexOf('}', i);
            const auto key = keys.value(script.mid(i + 1, end - i - 1));
            // An unknown name gives a default pair with key 0. The assertion leaves only Play, so
            // the calling test goes on with its own checks after the failure.
            ASSERT_NE(key.first, Qt::Key(0)) << script.toStdString();
            QTest::keyClick(box, key.first, key.second);
            // The loop's own step then passes the closing brace.
            i = end;
        } else {
            // Latin-1 key codes equal the capital letter's code point.
            const QChar ch = script[i];
            // For é this sends key C9 with the text é. The text keeps the typed case, and no Shift
            // is sent for capitals.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(ch.toUpper().unicode()), QString(ch), Qt::NoModifier);
        }
    }
}

// The window owns box and other as its children. It is declared first, so it is destroyed last,
// after the spies that watch the box.
struct Fixture {
    QWidget window;
    IncrementalSearchBox* box = new IncrementalSearchBox(&window);
    QLineEdit* other = new QLineEdit(&window);
    QSignalSpy selected{box, &IncrementalSearchBox::selected};
    QSignalSpy changed{box, &IncrementalSearchBox::changed};
    QStringList textsAtSelection;

    explicit Fixture(const QList<QByteArray>& items)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(box);
        layout->addWidget(other);
        box->FillItems(items);
        // This text matches no item, so a row can tell whether a key replaced it, as in "bank", or
        // was added to it, as in "no selectionx". The spies are already counting here, and rows
        // that expect 0 and 0 prove that filling and setting the text send no signal.
        box->setEditText("no selection");
        QObject::connect(box, &IncrementalSearchBox::selected, box, [this] { textsAtSelection << box->currentText(); });
        window.show();
        window.activateWindow();
        // Focus and shortcuts need the window active.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        box->setFocus();
    }
};

struct Row {
    const char* name;
    QList<QByteArray> items;
    QString keys;
    QString shown;
    QString selection; // the selected part of the shown text
    QString search;
    int current; // -2: not checked
    // How often each signal was sent over the whole script. Typing that finds a match sends both,
    // so "ba" gives 2 and 2; the arrow and page keys send only selected, so {DOWN}{DOWN} gives 2
    // and 0.
    int selections;
    int changes;
};

class SearchBoxKeys : public ::testing::TestWithParam<Row> {};

TEST_P(SearchBoxKeys, ShowsSearchesAndFires)
{
    const Row& row = GetParam();
    Fixture f(row.items);
    Play(f.box, row.keys);
    EXPECT_EQ(f.box->currentText(), row.shown);
    EXPECT_EQ(f.box->lineEdit()->selectedText(), row.selection);
    EXPECT_EQ(f.box->SearchText(), row.search);
    // -1 is a real expectation, no current item, so the skip needs a value of its own.
    if (row.current != -2) {
        EXPECT_EQ(f.box->currentIndex(), row.current);
    }
    EXPECT_EQ(f.selected.count(), row.selections);
    EXPECT_EQ(f.changed.count(), row.changes);
}

// Neither sorted nor of one case, so that "ba" has to find bank at 1 before Bar at 2 by list
// order.
const QList<QByteArray> kCarBankBar = Names({"Car", "bank", "Bar"});

// In "ba{BS}" the key drops the selected tail and the typed a together, leaving b, which completes
// to bank again: three signals. In "bn{LEFT}a" the b finds bank, bn finds nothing, and the a typed
// between them makes ban, which finds bank with k selected: two signals. A move that cannot go
// further sends nothing, so {DOWN}{UP}{UP} counts 1. The literal for Éclair is split because c is
// a hex digit and would be read as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    SearchBoxSteps, SearchBoxKeys,
    ::testing::Values(
        Row{"FirstMatchInListOrder", kCarBankBar, "ba", "bank", "nk", "ba", 1, 2, 2},
        Row{"NextLetterReplacesCompletion", kCarBankBar, "bar", "Bar", "", "bar", 2, 3, 3},
        Row{"CaseIgnored", kCarBankBar, "BA", "bank", "nk", "BA", 1, 2, 2},
        Row{"NoMatchTakesTheLetter", kCarBankBar, "x", "no selectionx", "", "x", -2, 0, 0},
        Row{"NoMatchAfterCompletionReplacesTail", kCarBankBar, "bx", "bx", "", "bx", -2, 1, 1},
        Row{"BackspaceLooksUpShorterText", kCarBankBar, "ba{BS}", "bank", "ank", "b", 1, 3, 3},
        Row{"BackspaceToEmptySelectsNothing", kCarBankBar, "b{BS}", "", "", "", -1, 2, 2},
        Row{"BackspaceOnEmptySearchIsOrdinary", kCarBankBar, "{BS}", "no selectio", "", "", -2, 0, 0},
        Row{"EscapeEmptiesEverything", kCarBankBar, "ba{ESC}", "", "", "", -1, 3, 3},
        Row{"DownMovesThroughList", kCarBankBar, "{DOWN}{DOWN}", "bank", "bank", "", 1, 2, 0},
        Row{"DownEmptiesSearchText", kCarBankBar, "ba{DOWN}", "Bar", "Bar", "", 2, 3, 2},
        Row{"UpStopsAtTheTop", kCarBankBar, "{DOWN}{UP}{UP}", "Car", "Car", "", 0, 1, 0},
        Row{"PageDownStopsAtTheEnd", kCarBankBar, "{PGDN}{PGDN}{PGDN}", "Bar", "Bar", "", 2, 2, 0},
        Row{"PageUpFromTheEnd", kCarBankBar, "{PGDN}{PGDN}{PGUP}", "Car", "Car", "", 0, 3, 0},
        Row{"HomeTakesTheShownText", kCarBankBar, "ba{HOME}", "bank", "", "bank", 1, 2, 2},
        Row{"EndTakesTheShownText", kCarBankBar, "ba{END}", "bank", "", "bank", 1, 2, 2},
        Row{"DeleteWithoutMatchIsOrdinary", kCarBankBar, "ba{HOME}{DEL}", "ank", "", "ank", -2, 2, 2},
        Row{"DeleteLooksUpWhatRemains", Names({"abc", "ac"}), "abc{LEFT}{LEFT}{DEL}", "ac", "", "ac", 1, 4, 4},
        Row{"DeleteOfCompletionCompletesAgain", kCarBankBar, "ba{DEL}", "bank", "nk", "ba", 1, 3, 3},
        Row{"CutLooksUpWhatRemains", kCarBankBar, "ba{CX}", "bank", "nk", "ba", 1, 3, 3},
        Row{"CutOfEverythingFindsNothing", kCarBankBar, "bx{CA}{CX}", "", "", "", -2, 1, 1},
        Row{"NamesDifferingInCaseTakeTheFirst", Names({"Mail", "mail"}), "mail", "Mail", "", "mail", 0, 4, 4},
        Row{"AccentedLetterIgnoresCase",
            Names({"Zeta", "\xC9"
                           "clair"}),
            "\u00e9c", "\u00c9clair", "lair", "\u00e9c", 1, 2, 2},
        Row{"TypingInsideTheSearchText", kCarBankBar, "bn{LEFT}a", "bank", "k", "ban", 1, 2, 2}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

TEST(SearchBox, SelectionEventSeesTheCompletedText)
{
    Fixture f(kCarBankBar);
    Play(f.box, "bar");
    // b and a both complete to bank and r moves on to Bar. The slot reads the text during the
    // signal, so the completion has to be in place before selected is sent, and it is sent even
    // when the item stays the same.
    EXPECT_EQ(f.textsAtSelection, (QStringList{"bank", "bank", "Bar"}));
}

TEST(SearchBox, MousePressTakesShownTextAndLeavingEmptiesIt)
{
    Fixture f(kCarBankBar);
    Play(f.box, "ba");
    // The press accepts the completion: the search text grows from ba to bank.
    QTest::mouseClick(f.box->lineEdit(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(f.box->SearchText(), "bank");
    f.other->setFocus();
    EXPECT_EQ(f.box->SearchText(), "");
}

TEST(SearchBox, PickFromListFiresSelection)
{
    Fixture f(kCarBankBar);
    f.box->showPopup();
    auto* view = f.box->view();
    const QRect rect = view->visualRect(f.box->model()->index(2, 0));
    // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
    // view.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(f.box->currentText(), "Bar");
    EXPECT_EQ(f.selected.count(), 1);
}

// The list is made at its first opening, not with the box (start-up memory),
// and is then the editable box's list: every item, a pick fills the text.
TEST(SearchBox, ListIsMadeWhenFirstOpened)
{
    Fixture f(kCarBankBar);
    EXPECT_TRUE(f.box->isEditable());
    // Looks for a child instead of calling view(), because QComboBox::view() would make the list
    // itself.
    EXPECT_TRUE(f.box->findChildren<QAbstractItemView*>().isEmpty());
    Play(f.box, "ba");
    EXPECT_TRUE(f.box->findChildren<QAbstractItemView*>().isEmpty()) << "typing made the list";
    f.box->showPopup();
    QAbstractItemView* view = f.box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    EXPECT_EQ(view->model()->rowCount(), 3);
    EXPECT_FALSE(view->visualRect(f.box->model()->index(2, 0)).isEmpty());
    // Typing left bank current, so one step down reaches Bar and Return picks it.
    QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(f.box->currentText(), "Bar");
    EXPECT_FALSE(view->window()->isVisible());
}

// A line edit normally claims Ctrl+C for its own copying before window shortcuts get a turn. Here
// the window's action has to get the key, once, and the shown text stays.
TEST(SearchBox, WindowShortcutsWinOverEditingKeys)
{
    Fixture f(kCarBankBar);
    auto* copy = new QAction(&f.window);
    copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    f.window.addAction(copy);
    QSignalSpy triggered(copy, &QAction::triggered);
    Play(f.box, "ba");
    QTest::keyClick(f.box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(triggered.count(), 1);
    EXPECT_EQ(f.box->currentText(), "bank");
}

TEST(SearchBox, TypingNeverAddsToTheList)
{
    Fixture f(kCarBankBar);
    Play(f.box, "xyz");
    // Return in an editable QComboBox adds the typed text as an item by default; the count of 3
    // shows that this box does not.
    QTest::keyClick(f.box, Qt::Key_Return);
    EXPECT_EQ(f.box->count(), 3);
    EXPECT_EQ(f.selected.count(), 0);
}

TEST(SearchBox, FillKeepsShownTextAndClearAllEmpties)
{
    Fixture f(kCarBankBar);
    // The second fill replaces the items, so no item is current, although the text in the field
    // stays.
    f.box->FillItems(Names({"one", "two"}));
    EXPECT_EQ(f.box->currentText(), "no selection");
    EXPECT_EQ(f.box->currentIndex(), -1);
    Play(f.box, "t");
    EXPECT_EQ(f.box->currentText(), "two");
    f.box->ClearAll();
    EXPECT_EQ(f.box->count(), 0);
    EXPECT_EQ(f.box->currentText(), "");
    EXPECT_EQ(f.box->SearchText(), "");
    // A search after a new fill walks the new names, not those of the last search.
    f.box->FillItems(Names({"tea", "one"}));
    // The earlier search for the same letter found two at index 1; now it has to find tea at 0.
    Play(f.box, "t");
    EXPECT_EQ(f.box->currentText(), "tea");
    EXPECT_EQ(f.box->currentIndex(), 0);
}

// The list over the field texts shows each as screen text, and items the
// editor adds or renames by text join the search in list order.
TEST(SearchBox, ItemsAddedByTextJoinTheFilledList)
{
    Fixture f(Names({"b\xe9ta", "car"}));
    f.box->addItem("alpha");
    f.box->insertItem(0, "bar");
    f.box->addItem(QString::fromUtf8("\xe6\x97\xa5 no field holds this"));
    // The insert at 0 moves the filled names down: bar 0, béta 1, car 2, alpha 3, and the last
    // item 4. The indexes below rely on this order.
    ASSERT_EQ(f.box->count(), 5);
    EXPECT_EQ(f.box->itemText(1), QString::fromUtf8("b\xc3\xa9ta"));
    EXPECT_EQ(f.box->findText(QString::fromUtf8("B\xc3\xa9TA")), -1) << "exact text only";
    EXPECT_EQ(f.box->findText(QString::fromUtf8("b\xc3\xa9ta")), 1);

    Play(f.box, "b");
    EXPECT_EQ(f.box->currentIndex(), 0);
    EXPECT_EQ(f.box->currentText(), "bar");
    // {ESC} empties the search text first, or the letters would be added to the previous search.
    // Unlike findText, the search ignores case, so Bé finds béta.
    Play(f.box, QString::fromUtf8("{ESC}B\xc3\xa9"));
    EXPECT_EQ(f.box->currentIndex(), 1);
    EXPECT_EQ(f.box->currentText(), QString::fromUtf8("b\xc3\xa9ta"));
    Play(f.box, "{ESC}al");
    EXPECT_EQ(f.box->currentIndex(), 3);

    // Renames car, and the next search has to see the new text.
    f.box->setItemText(2, "zed");
    Play(f.box, "{ESC}z");
    EXPECT_EQ(f.box->currentIndex(), 2);
    EXPECT_EQ(f.box->currentText(), "zed");

    f.box->clear();
    EXPECT_EQ(f.box->count(), 0);
    // Before the clear this letter would have found alpha, so -1 shows that the search keeps no
    // removed names.
    Play(f.box, "{ESC}a");
    EXPECT_EQ(f.box->currentIndex(), -1);
}

} // namespace
