/*
 * Runs the print command against a recording printer and scripted dialogs, then checks what would
 * reach the paper, text by text and place by place. The fixture hands PrintCommands a document,
 * settings, prompts and a source of printers, which the tests go on changing afterwards. A test
 * queues the dialog answers first, prints, and then reads the prompts shown and the PrintRecord
 * that the recording printers share. Two tests do without the fixture: one paints a real PDF and
 * reads it back with pdftotext, the other opens the real print dialog and rejects it from a timer.
 */
#include "Fixtures.h"
#include "RecordingPrinter.h"
#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "common/WindowLook.h"
#include "frame/TMainForm.h"
#include "printing/PrintCommands.h"
#include "printing/PrintPainter.h"
#include "printing/TPageSetup.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace PrintLayout;
using Shown = ScriptedPrompts::Shown;

// The system's printers as a test decides: none, or a recording printer.
class TestPrintSystem : public PrintSystem {
public:
    explicit TestPrintSystem(PrintRecord& record) : record_(record) {}
    // Read at the time of the call, so a test can clear it through the fixture's pointer after
    // PrintCommands has taken this object over.
    bool hasPrinter = true;
    bool HasPrinter() const override { return hasPrinter; }
    std::unique_ptr<QPrinter> NewPrinter() const override { return std::make_unique<RecordingPrinter>(record_); }

private:
    PrintRecord& record_;
};

// n accounts "Account 001".. with "user001".., "pass001é".. as the documents hold them.
AccountDocument Accounts(int n, const QString& fileName = QStringLiteral("/home/ann/keys.kmd"))
{
    AccountDocument doc;
    for (int i = 1; i <= n; ++i) {
        // Three digits keep the values equally long up to n = 999, so widths can be worked out by
        // hand: i = 7 gives "Account 007" (11 characters), "user007" (7) and a password of 8
        // bytes, the last one 0xE9.
        const QByteArray k = QByteArray::number(i).rightJustified(3, '0');
        doc.AddEntry({"Account " + k, "user" + k, "pass" + k + "\xe9", "https://example.org/" + k, "note " + k});
    }
    // With a null name here, PrintFile runs Open instead of printing.
    doc.FileName = fileName;
    return doc;
}

// Holds what PrintCommands works on. The tests assign document and settings after SetUp and expect
// the next print to show it, so the commands must refer to these members and not to copies.
class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto system = std::make_unique<TestPrintSystem>(record);
        printers = system.get();
        mainWindow.widget = &window;
        commands = std::make_unique<PrintCommands>(document, settings, prompts, mainWindow, std::move(system));
    }
    // Print, the print dialog answered OK.
    void Print()
    {
        // Queued before the call, because PrintFile uses up the answer while it runs. The question
        // about a table too wide takes its answer from prompts.answers instead.
        prompts.printAnswers.push_back(true);
        commands->PrintFile();
    }
    // The texts of page p, as placed: top-left corners and texts.
    QList<PlacedText> Placed(int p) const
    {
        // Subtracting the ascent turns the baseline back into the top edge, so places can be
        // compared whatever the font. The last field marks a heading, and needs bold and underline
        // together. p must be below the number of recorded pages.
        QList<PlacedText> out;
        for (const PrintRecord::Drawn& d : record.pages[p])
            out << PlacedText{int(d.baseline.x()), int(d.baseline.y()) - d.ascent, d.text,
                              d.font.bold() && d.font.underline()};
        return out;
    }
    QStringList Texts() const
    {
        QStringList out;
        for (const auto& page : record.pages)
            for (const PrintRecord::Drawn& d : page)
                out << d.text;
        return out;
    }

    AccountDocument document;
    Settings settings;
    ScriptedPrompts prompts;
    WindowRecorder mainWindow;
    QWidget window;
    PrintRecord record;
    TestPrintSystem* printers = nullptr;
    // Declared last and so destroyed first, while the document, settings, prompts, window and
    // record it works with still exist.
    std::unique_ptr<PrintCommands> commands;
};

TEST_F(PrintTest, WithoutFileNameRunsOpenInstead)
{
    document = Accounts(3, QString());
    // Printing does not follow, even when Open installed a document.
    mainWindow.onOpen = [this] { document.FileName = QStringLiteral("/home/ann/opened.kmd"); };
    commands->PrintFile();
    EXPECT_EQ(mainWindow.opens, QStringList{"Open"});
    EXPECT_TRUE(prompts.take().empty());
    EXPECT_EQ(record.printers, 0);
}

TEST_F(PrintTest, NoPrinterEndsInTheGeneralErrorBox)
{
    document = Accounts(3);
    printers->hasPrinter = false;
    commands->PrintFile();
    const std::vector<Shown> shown = prompts.take();
    ASSERT_EQ(shown,
              (std::vector<Shown>{ScriptedPrompts::GeneralError("There is no default printer currently selected")}));
    EXPECT_EQ(shown[0].text, QStringLiteral("There is no default printer currently selected."));
    EXPECT_EQ(shown[0].caption, QStringLiteral("Keymarsh 2000"));
    EXPECT_EQ(record.printers, 0);
}

TEST_F(PrintTest, CancelledPrintDialogPrintsNothing)
{
    document = Accounts(3);
    prompts.printAnswers.push_back(false);
    commands->PrintFile();
    EXPECT_EQ(prompts.take(), (std::vector<Shown>{ScriptedPrompts::Print("Print /home/ann/keys.kmd")}));
    EXPECT_EQ(record.begun, 0);
}

TEST_F(PrintTest, SixtyAccountsOnTwoPagesWithTheirHeads)
{
    document = Accounts(60);
    document.DocumentPassword = "open sesame";
    Print();
    EXPECT_EQ(prompts.take(), (std::vector<Shown>{ScriptedPrompts::Print("Print /home/ann/keys.kmd")}));
    EXPECT_EQ(record.docName, QStringLiteral("Print /home/ann/keys.kmd"));
    ASSERT_EQ(record.pages.size(), 2);
    EXPECT_EQ(record.ended, 1);
    EXPECT_EQ(record.drawnIn, QPageLayout::Portrait);

    // A4 at 96 units an inch: 767 x 1097 printable, step 24. The longest
    // values: "Account 060" (11), "user060" (7), "pass060é" (8).
    const int xA = (767 / 2 - 99) / 2, xU = (767 - 63) / 2, xP = (767 / 2 - 72) / 2 + 767 / 2;
    // At 9 units a character, with 767 / 2 cut to 383: xA = (383 - 99) / 2 = 142, xU = (767 - 63)
    // / 2 = 352, xP = (383 - 72) / 2 + 383 = 538. The two head lines are centred on the page, at
    // 325 and 271. A column is placed by its longest value, and its heading starts at the same
    // left edge.
    const QList<PlacedText> head{
        {(767 - 9 * 13) / 2, 24, "Keymarsh 2000", false},
        {(767 - 9 * 25) / 2, 48, "File : /home/ann/keys.kmd", false},
        {xA, 72, "Account", true},
        {xU, 72, "User Name", true},
        {xP, 72, "Password", true},
    };
    for (int p = 0; p < 2; ++p) {
        const QList<PlacedText> placed = Placed(p);
        EXPECT_EQ(placed.mid(0, 5), head) << "page " << p;
        // The head takes steps 1 to 3, so rows start at 4 * 24 = 96. Row 41 starts at 44 * 24 =
        // 1056; one more would start at 1080 and its step would end at 1104, past the height of
        // 1097. Page 2 therefore begins with account 42 and holds 60 - 41 = 19 rows.
        const int first = p == 0 ? 1 : 42, count = p == 0 ? 41 : 19;
        ASSERT_EQ(placed.size(), 5 + 3 * count);
        for (int r = 0; r < count; ++r) {
            const QString k = QString::number(first + r).rightJustified(3, QLatin1Char('0'));
            const int y = (4 + r) * 24;
            EXPECT_EQ(placed[5 + 3 * r], (PlacedText{xA, y, "Account " + k, false}));
            EXPECT_EQ(placed[6 + 3 * r], (PlacedText{xU, y, "user" + k, false}));
            // In full, and as the screen shows the byte 0xE9.
            EXPECT_EQ(placed[7 + 3 * r], (PlacedText{xP, y, "pass" + k + QChar(0xe9), false}));
        }
    }
    // Plain 8 points in the windows' face; the headings bold and underlined.
    for (const auto& page : record.pages)
        for (const PrintRecord::Drawn& d : page) {
            EXPECT_EQ(d.font.pointSize(), 8);
            EXPECT_EQ(d.font.family(), DesignFont().family());
            EXPECT_FALSE(d.font.italic());
        }
    EXPECT_FALSE(record.pages[0][0].font.bold());
    EXPECT_FALSE(record.pages[0][5].font.underline());
    // Nothing of the document password goes on paper.
    EXPECT_FALSE(Texts().join(' ').contains(QLatin1String("sesame")));
}

TEST_F(PrintTest, EmptyDocumentPrintsItsHeadsOnly)
{
    document = Accounts(0);
    Print();
    ASSERT_EQ(record.pages.size(), 1);
    // Without values the columns have width 0, which gives 383 / 2 = 191, 767 / 2 = 383 and 383 /
    // 2 + 383 = 574. The lengths of the headings themselves do not count.
    EXPECT_EQ(Placed(0), (QList<PlacedText>{
                             {(767 - 9 * 13) / 2, 24, "Keymarsh 2000", false},
                             {(767 - 9 * 25) / 2, 48, "File : /home/ann/keys.kmd", false},
                             {191, 72, "Account", true},
                             {383, 72, "User Name", true},
                             {574, 72, "Password", true},
                         }));
    EXPECT_EQ(prompts.take().size(), 1u); // the print dialog, no question
}

TEST_F(PrintTest, OrientationByNeedWhateverTheDialogChose)
{
    // The dialog's choice of landscape is overruled by a narrow table...
    document = Accounts(3);
    // Plays the user turning the page in the dialog. The table needs 11 + 7 + 8 characters, or 234
    // units, and so fits the 767 of portrait.
    prompts.onPrint = [](QPrinter& p) { p.setPageOrientation(QPageLayout::Landscape); };
    Print();
    EXPECT_EQ(record.drawnIn, QPageLayout::Portrait);

    // ...and a table wider than the portrait page turns it, without a question.
    prompts.onPrint = nullptr;
    // 40 + 30 + 30 characters take 900 units: more than the 767 of portrait, less than the 1097 of
    // landscape, so turning the page is enough and no question is due.
    document.SetField(0, AccountField::AccountName, QByteArray(40, 'a'));
    document.SetField(0, AccountField::UserName, QByteArray(30, 'u'));
    document.SetField(0, AccountField::Password, QByteArray(30, 'p'));
    prompts.take();
    Print();
    EXPECT_EQ(record.drawnIn, QPageLayout::Landscape);
    EXPECT_EQ(prompts.take().size(), 1u);
    // The line step stays the portrait one.
    EXPECT_EQ(Placed(0)[0].Y, 24);
    EXPECT_EQ(Placed(0)[0].X, (1097 - 9 * 13) / 2);
}

TEST_F(PrintTest, OutOfRangeAsksFirst)
{
    document = Accounts(2);
    document.SetField(0, AccountField::AccountName, QByteArray(100, 'a'));
    document.SetField(0, AccountField::UserName, QByteArray(150, 'u'));
    document.SetField(0, AccountField::Password, QByteArray(100, 'p'));
    const Shown question = ScriptedPrompts::Message(MessageKind::Confirm, "Out of range. Continue printing ?",
                                                    {PromptButton::Yes, PromptButton::No});

    prompts.answers.push_back(PromptButton::No);
    Print();
    EXPECT_EQ(prompts.take(), (std::vector<Shown>{ScriptedPrompts::Print("Print /home/ann/keys.kmd"), question}));
    EXPECT_EQ(record.begun, 0);

    // Yes prints at the computed places: only the account column is held at
    // the edge; the user names start left of it, the passwords run off the right.
    prompts.answers.push_back(PromptButton::Yes);
    Print();
    EXPECT_EQ(prompts.take().size(), 2u);
    ASSERT_EQ(record.begun, 1);
    EXPECT_EQ(record.drawnIn, QPageLayout::Landscape);
    const QList<PlacedText> placed = Placed(0);
    // The columns need 900, 1350 and 900 units, and half of 1097 is 548. The accounts come to (548
    // - 900) / 2 = -176 and are raised to 0. The user names stay at (1097 - 1350) / 2 = -126, as
    // integer division cuts toward zero. The passwords land at -176 + 548 = 372.
    EXPECT_EQ(placed[5], (PlacedText{0, 96, QString(100, 'a'), false}));
    EXPECT_EQ(placed[6], (PlacedText{-126, 96, QString(150, 'u'), false}));
    EXPECT_EQ(placed[7], (PlacedText{372, 96, QString(100, 'p'), false}));
}

TEST_F(PrintTest, ClearedBoxesLeaveTheirColumnsOut)
{
    document = Accounts(3);
    struct Case {
        bool Settings::*box;
        QString heading;
        QString value;
    };
    // By position: the first box ("Account") is the setting "Print User Name", and so on.
    const Case cases[] = {
        {&Settings::PrintUserName, "Account", "Account 001"},
        {&Settings::PrintPassword, "User Name", "user001"},
        {&Settings::PrintUrl, "Password", "pass001\u00e9"},
    };
    for (const Case& c : cases) {
        // Reset first, or the box cleared by the case before would take its column out as well.
        settings = Settings();
        settings.*c.box = false;
        Print();
        const QStringList texts = Texts();
        EXPECT_FALSE(texts.contains(c.heading)) << c.heading.toStdString();
        EXPECT_FALSE(texts.contains(c.value)) << c.heading.toStdString();
        // Two head lines, two remaining headings and two values for each of three accounts make
        // 10. The sum holds on the later passes because the record starts afresh with each job.
        EXPECT_EQ(texts.size(), 2 + 2 + 3 * 2) << c.heading.toStdString();
    }
}

TEST_F(PrintTest, FontSizeAndFaceFromThePageSetup)
{
    document = Accounts(2);
    Print();
    const QList<PlacedText> at8 = Placed(0);

    struct Size {
        Settings::FontSizeChoice item;
        int points;
    };
    // The last two cases pin the fallback of 8 points, for None and for the cast value 7.
    for (const Size& s : {Size{Settings::FontSizeChoice::Points10, 10}, Size{Settings::FontSizeChoice::Points12, 12},
                          Size{Settings::FontSizeChoice::Points14, 14}, Size{Settings::FontSizeChoice::None, 8},
                          Size{Settings::FontSizeChoice(7), 8}}) {
        settings.FontSize = s.item;
        Print();
        EXPECT_EQ(record.pages[0][0].font.pointSize(), s.points);
        // The layout stays: 9 units a character, the same line step.
        const QList<PlacedText> placed = Placed(0);
        ASSERT_EQ(placed.size(), at8.size());
        for (int i = 0; i < placed.size(); ++i)
            EXPECT_EQ(QPoint(placed[i].X, placed[i].Y), QPoint(at8[i].X, at8[i].Y)) << s.points;
    }

    ASSERT_TRUE(QFontDatabase::hasFamily(QStringLiteral("Liberation Serif"))) << "fonts-liberation is missing";
    struct Face {
        QString setting;
        QString drawn;
    };
    for (const Face& f : {Face{"Liberation Serif", "Liberation Serif"}, Face{"Default", DesignFont().family()},
                          Face{"", DesignFont().family()}, Face{"Ms Sans Serif", DesignFont().family()},
                          Face{"No Such Face", DesignFont().family()}}) {
        settings.Font = f.setting;
        Print();
        EXPECT_EQ(record.pages[0][0].font.family(), f.drawn) << f.setting.toStdString();
        EXPECT_TRUE(record.pages[0][2].font.bold());
    }
}

TEST_F(PrintTest, PageSetupValuesAsTheyStandAfterCancel)
{
    document = Accounts(1);
    prompts.OnceDialog(QStringLiteral("TPageSetup"), [](QDialog& d) {
        TypeInto(d, QStringLiteral("Edit1"), QStringLiteral("Site"));
        Click(d, QStringLiteral("Button2"));
    });
    commands->Setup();
    EXPECT_EQ(prompts.take(), (std::vector<Shown>{{ScriptedPrompts::Family::Exec, "Page Setup", "TPageSetup", {}}}));
    Print();
    // The typed heading is printed although the dialog was cancelled, so the setting must not
    // depend on an OK.
    EXPECT_EQ(Placed(0)[2], (PlacedText{Placed(0)[2].X, 72, "Site", true}));
}

TEST_F(PrintTest, PrinterFailuresAreReported)
{
    // Sixty accounts, because the second half of the test needs a page break at which the new page
    // can be refused.
    document = Accounts(60);
    record.refuseBegin = true;
    Print();
    EXPECT_EQ(prompts.take().back(), ScriptedPrompts::GeneralError("Cannot print on Recorder"));

    record.refuseBegin = false;
    record.refuseNewPage = true;
    Print();
    EXPECT_EQ(prompts.take().back(), ScriptedPrompts::GeneralError("Cannot print on Recorder"));
    // A job that has already begun is aborted, not ended with its first page alone.
    EXPECT_TRUE(record.aborted);
}

// The drawing as a PDF shows it, read back by poppler.
TEST(PrintPainter, PdfPagesReadBack)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("print.pdf"));
    Table table;
    table.FileName = QStringLiteral("/home/ann/keys.kmd");
    table.Headings = {QStringLiteral("Account"), QStringLiteral("User Name"), QStringLiteral("Password")};
    for (int i = 1; i <= 45; ++i)
        table.Rows << ColumnTexts{QStringLiteral("Account %1").arg(i), QStringLiteral("user%1").arg(i),
                                  QStringLiteral("pass%1\u00e9").arg(i)};
    {
        // The block has to close before pdftotext runs: the painter is destroyed first, then the
        // writer, and the file is complete after that.
        QPdfWriter writer(pdf);
        writer.setResolution(96);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const QRect paint = writer.pageLayout().paintRectPixels(96);
        const Columns columns =
            LayOutColumns({paint.width(), paint.height(), paint.height(), paint.width()}, ColumnLengths(table.Rows));
        QPainter painter(&writer);
        ASSERT_TRUE(PaintPages(painter, PlaceTable(columns, table), PrintFont(Settings()),
                               [&writer] { return writer.newPage(); }));
    }
    QProcess text;
    // "-layout" keeps a table row on one line of text, which the patterns below depend on, and "-"
    // sends the text to standard output.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(20000)) << "pdftotext (poppler-utils) did not run";
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\f'));
    // At least 2 and not exactly 2: pdftotext ends a page with a form feed, so the split leaves an
    // empty piece after the last page.
    ASSERT_GE(pages.size(), 2);
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages[p].contains(QLatin1String("Keymarsh 2000"))) << p;
        EXPECT_TRUE(pages[p].contains(QLatin1String("File : /home/ann/keys.kmd"))) << p;
        EXPECT_TRUE(pages[p].contains(QRegularExpression(QStringLiteral("Account +User Name +Password")))) << p;
    }
    EXPECT_TRUE(pages[0].contains(QRegularExpression(QStringLiteral("Account 41 +user41 +pass41\u00e9"))));
    EXPECT_FALSE(pages[0].contains(QLatin1String("Account 42")));
    EXPECT_TRUE(pages[1].contains(QRegularExpression(QStringLiteral("Account 42 +user42 +pass42\u00e9"))));
}

} // namespace

namespace {

// The real print dialog: printing to a file is not among its choices, and
// cancelling it answers false.
TEST(QtPromptsPrint, DialogWithoutPrintingToAFile)
{
    QtPrompts prompts;
    QPrinter printer(QPrinter::ScreenResolution);
    // Both start as the opposite of what is expected, so neither check can pass unless the timer's
    // code has run.
    bool seen = false, toFile = true;
    QString name;
    // print() does not return until the dialog closes, so the timer is set beforehand. It fires
    // inside the dialog's own event loop, notes the state and rejects it.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            seen = true;
            toFile = dialog->testOption(QAbstractPrintDialog::PrintToFile);
            name = dialog->objectName();
            dialog->reject();
        }
    });
    EXPECT_FALSE(prompts.print(printer, nullptr));
    EXPECT_TRUE(seen);
    EXPECT_FALSE(toFile);
    EXPECT_EQ(name, QStringLiteral("PrintDialog1"));
}

} // namespace
