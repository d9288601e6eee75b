/*
 * Checks the texts and layout of the About box and the two menu actions that belong to it. The
 * MemoryLine and SystemLine cases compare the text functions with fixed inputs or with the
 * kernel's own figure. The AboutBox cases fill a bare TAboutBox by its setters and measure its
 * labels in pixels, which depends on the font ExpectCourier asks for. The AboutCommand cases
 * trigger actions on a MainFormRig and read what its scripted prompts and browser recorded.
 */
#include "Fixtures.h"
#include "MainFormView.h"
#include "about/AboutCommands.h"
#include "about/SystemFacts.h"
#include "about/TAboutBox.h"
#include "frame/TMainForm.h"

#include <QFile>
#include <QFontInfo>
#include <QFrame>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using Shown = ScriptedPrompts::Shown;

// Bytes are divided by 1024 and the remainder is dropped, so 65012 * 1024 + 1023 bytes still give
// 65,012 KB. The separator follows the locale but the group size does not: 64 GiB is 67108864 KB,
// which Indian grouping would write as 6,71,08,864.
TEST(MemoryLine, KilobytesInGroupsOfThreeByTheLocalesSeparator)
{
    const quint64 KB = 1024;
    const struct {
        quint64 bytes;
        const char* locale;
        QString line;
    } cases[] = {
        {0, "C", "0 KB"},
        {1023, "C", "0 KB"}, // an unsigned division
        {999 * KB, "C", "999 KB"},
        {1000 * KB, "C", "1,000 KB"},
        {65012 * KB + 1023, "C", "65,012 KB"},
        {64ull << 30, "C", "67,108,864 KB"}, // a 64 GiB machine
        {64ull << 30, "en_US", "67,108,864 KB"},
        {65012 * KB, "de_DE", "65.012 KB"},
        {65012 * KB, "fr_FR", QStringLiteral("65\u202f012 KB")},
        {64ull << 30, "en_IN", "67,108,864 KB"}, // threes, not the locale's own grouping
    };
    for (const auto& c : cases)
        EXPECT_EQ(MemoryLine(c.bytes, QLocale(QString::fromLatin1(c.locale))), c.line) << c.bytes << " " << c.locale;
}

TEST(MemoryLine, TheMachinesTotalComesFromTheKernel)
{
    QFile meminfo("/proc/meminfo");
    ASSERT_TRUE(meminfo.open(QIODevice::ReadOnly));
    // MemTotal is one line among many, so ^ and $ have to match at line ends and not only at the
    // ends of the text. Its kB are units of 1024 bytes, the same division as in the comparison
    // below.
    const QRegularExpressionMatch m =
        QRegularExpression("^MemTotal:\\s+(\\d+) kB$", QRegularExpression::MultilineOption)
            .match(QString::fromLatin1(meminfo.readAll()));
    // Stops here on a failed match, whose empty capture would otherwise be read as 0.
    ASSERT_TRUE(m.hasMatch());
    EXPECT_EQ(TotalPhysicalMemory() / 1024, m.captured(1).toULongLong());
}

// The version is the first two parts of the kernel release read as numbers, so 6.07.4-arch1-1
// gives 6.7, while the Build part repeats the release as it came. A release without such numbers,
// like "rolling", loses the version but keeps the Build part, and an empty one leaves the product
// alone. An empty product becomes Linux, and blanks around a product are trimmed.
TEST(SystemLine, LinuxNamesTheDistributionAndTheKernel)
{
    const struct {
        const char* product;
        const char* kernel;
        const char* line;
    } cases[] = {
        {"Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64",
         "Debian GNU/Linux 12 (bookworm) 6.1 (Build 6.1.0-18-amd64)"},
        {"Ubuntu 22.04.3 LTS", "5.15.0-91-generic", "Ubuntu 22.04.3 LTS 5.15 (Build 5.15.0-91-generic)"},
        {"Arch Linux", "6.07.4-arch1-1", "Arch Linux 6.7 (Build 6.07.4-arch1-1)"},
        {"", "6.1.0", "Linux 6.1 (Build 6.1.0)"},
        {"  Fedora Linux 39  ", "6.6", "Fedora Linux 39 6.6 (Build 6.6)"},
        {"Odd", "rolling", "Odd (Build rolling)"},
        {"Odd", "", "Odd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxSystemLine(c.product, c.kernel), QString::fromLatin1(c.line)) << c.line;
}

// The face each label resolves to: Liberation Mono, bold, at its pixel size.
void ExpectCourier(const QLabel* label, int pixels)
{
    // QFontInfo describes the font really in use, where QFont would only repeat the request, so a
    // substituted font fails here and explains wrong widths elsewhere.
    const QFontInfo info(label->font());
    EXPECT_EQ(info.family(), QStringLiteral("Liberation Mono")) << label->objectName().toStdString();
    EXPECT_TRUE(info.bold()) << label->objectName().toStdString();
    EXPECT_EQ(info.pixelSize(), pixels) << label->objectName().toStdString();
}

TEST(AboutBox, Design)
{
    TAboutBox box;
    box.SetSystemLine("Linux 6.1");
    box.SetMemoryLine("65,012 KB");
    box.show();
    EXPECT_EQ(box.windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(box.size(), QSize(471, 183));
    // Equal limits mean that the user cannot resize the box.
    EXPECT_EQ(box.minimumSize(), box.maximumSize());
    const Qt::WindowFlags flags = box.windowFlags();
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags
                 & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint));
    EXPECT_EQ(box.palette().color(QPalette::Window), QColor(Qt::white));
    EXPECT_TRUE(box.autoFillBackground());

    EXPECT_EQ(box.Image1->geometry(), QRect(8, 8, 89, 89));
    ASSERT_FALSE(box.Image1->pixmap().isNull());
    // The size is taken after dividing by the pixmap's pixel ratio, so it is 89 by 89 on a dense
    // screen too, where the pixmap holds more pixels.
    EXPECT_EQ(box.Image1->pixmap().deviceIndependentSize().toSize(), QSize(89, 89));
    EXPECT_EQ(box.Bevel2->geometry(), QRect(104, 8, 3, 169));
    EXPECT_EQ(box.Bevel1->geometry(), QRect(112, 88, 353, 4));

    const struct {
        QLabel* label;
        const char* text;
        QPoint at;
        int pixels;
    } labels[] = {
        {box.Label7, "Version 4.4", {8, 116}, 13}, {box.Label2, "Keymarsh 2000", {112, 0}, 27},
        {box.Label4, "for Linux", {112, 32}, 19},  {box.Label1, "System  :", {112, 104}, 16},
        {box.OS, "Linux 6.1", {220, 104}, 11},     {box.Label3, "Memory  :", {112, 128}, 16},
    };
    for (const auto& l : labels) {
        EXPECT_EQ(l.label->text(), QString::fromLatin1(l.text));
        EXPECT_EQ(l.label->pos(), l.at) << l.text;
        ExpectCourier(l.label, l.pixels);
        // Sized to its text: nothing cut off.
        EXPECT_GE(l.label->width(), l.label->fontMetrics().horizontalAdvance(l.label->text())) << l.text;
        EXPECT_TRUE(box.rect().contains(l.label->geometry())) << l.text;
    }
    EXPECT_EQ(box.PhysMem->text(), QStringLiteral("65,012 KB"));
    EXPECT_EQ(box.PhysMem->y(), 128);
    // QRect::right() is x + width - 1, hence the + 1. This label is held by its right edge, so its
    // x depends on the text and is not checked.
    EXPECT_EQ(box.PhysMem->geometry().right() + 1, 285); // the right edge
    ExpectCourier(box.PhysMem, 11);
    for (const QLabel* black : {box.Label1, box.OS, box.Label3, box.PhysMem})
        EXPECT_EQ(black->palette().color(QPalette::WindowText), QColor(Qt::black));
}

// A line wider than its 245 pixels widens the box by the excess, however it
// came; a narrower one leaves the design width.
TEST(AboutBox, WidensForALongSystemLine)
{
    // The OS label starts at x 220, and 220 + 245 = 465 leaves 6 pixels to the design width of
    // 471. The lengths run from short to far too long, and the same formula has to hold on both
    // sides of the limit.
    for (const QString& line :
         {QStringLiteral("Linux 6.1"), QString(37, 'x'), QString(38, 'x'),
          QStringLiteral("Debian GNU/Linux 12 (bookworm) 6.18 (Build 6.18.44-fc-v4990)"), QString(120, 'W')}) {
        SCOPED_TRACE(line.toStdString());
        TAboutBox box;
        box.SetSystemLine(line);
        box.show();
        // A label 260 pixels wide gives an excess of 15 and a box of 486; one of 200 gives 0 and
        // leaves 471.
        const int excess = std::max(0, box.OS->width() - 245);
        EXPECT_EQ(box.width(), 471 + excess);
        EXPECT_EQ(box.height(), 183);
        EXPECT_EQ(box.OS->width() > 245, excess > 0);
        EXPECT_TRUE(box.rect().contains(box.OS->geometry()));
        EXPECT_GE(box.OS->width(), box.OS->fontMetrics().horizontalAdvance(line));
        // The rule runs on every resize.
        box.setFixedWidth(471);
        // The box was just set back to the design width, and it has to win the excess back without
        // another SetSystemLine.
        EXPECT_EQ(box.width(), 471 + excess);
    }
}

// A memory line long enough to reach "Memory  :" starts beside it, not over it.
TEST(AboutBox, ALongMemoryLineNeverCoversItsLabel)
{
    // These are 67,108,864 KB, 1,073,741,824 KB and 1,099,511,627,776 KB. The box is not shown
    // here, so setting the line has to place the label by itself.
    for (const quint64 bytes : {quint64(64) << 30, quint64(1) << 40, quint64(1) << 50}) {
        TAboutBox box;
        box.SetMemoryLine(MemoryLine(bytes, QLocale::c()));
        EXPECT_GT(box.PhysMem->x(), box.Label3->geometry().right()) << bytes;
        EXPECT_TRUE(box.rect().contains(box.PhysMem->geometry())) << bytes;
        EXPECT_GE(box.PhysMem->width(), box.PhysMem->fontMetrics().horizontalAdvance(box.PhysMem->text()));
        // On its edge when there is room, else just beside the label.
        const int besideLabel = box.Label3->geometry().right() + 7;
        // The label keeps its right edge at 285 as long as its left end stays clear of Label3.
        // right() is the last pixel of Label3, so besideLabel leaves a gap of 6 pixels.
        if (285 - box.PhysMem->width() >= besideLabel) {
            EXPECT_EQ(box.PhysMem->geometry().right() + 1, 285) << bytes;
        } else {
            EXPECT_EQ(box.PhysMem->x(), besideLabel) << bytes;
        }
    }
}

// The Help menu's About shows a fresh box with this machine's lines.
TEST(AboutCommand, ShowsThisMachine)
{
    MainFormRig rig;
    QStringList seen;
    // The handler reads the labels while the dialog is up, since the box may be gone once
    // trigger() returns. The cast relies on the class name given here.
    rig.prompts.OnDialog("TAboutBox", [&](QDialog& d) {
        auto& box = static_cast<TAboutBox&>(d);
        seen << box.OS->text() << box.PhysMem->text();
        EXPECT_EQ(box.width(), 471 + std::max(0, box.OS->width() - 245));
    });
    rig.form->findChild<QAction*>("About1")->trigger();
    rig.form->findChild<QAction*>("About1")->trigger();
    EXPECT_EQ(rig.prompts.take(), (std::vector<Shown>{{ScriptedPrompts::Family::Exec, "About", "TAboutBox", {}},
                                                      {ScriptedPrompts::Family::Exec, "About", "TAboutBox", {}}}));
    // The expected lines are worked out again on the same machine, so no fixed text is needed. A
    // failed memory read would give 0 KB on both sides and still compare equal, which the last
    // check rules out.
    const QString os = SystemLine(), memory = MemoryLine(TotalPhysicalMemory());
    EXPECT_EQ(seen, (QStringList{os, memory, os, memory}));
    EXPECT_TRUE(memory.endsWith(" KB"));
    EXPECT_NE(memory, QStringLiteral("0 KB"));
}

// The command asks once whether there is a browser. If none is found, the address is not opened at
// all; if one is found but does not start, the address has already been passed on and an error box
// follows.
TEST(AboutCommand, HomePageOpensTheAddressOrSaysWhyNot)
{
    const struct {
        bool found, starts;
        QStringList opened;
        std::vector<Shown> boxes;
    } cases[] = {
        {true, true, {AboutCommands::HomePageAddress}, {}},
        {false, true, {}, {ScriptedPrompts::Plain("ERROR", "Default browser not found")}},
        {true,
         false,
         {AboutCommands::HomePageAddress},
         {ScriptedPrompts::Plain("ERROR", "Unable to open default browser")}},
    };
    for (const auto& c : cases) {
        // A new rig for each case, so that the query count and the opened addresses start from
        // nothing.
        MainFormRig rig;
        rig.browser.found = c.found;
        rig.browser.starts = c.starts;
        rig.form->findChild<QAction*>("HomePage1")->trigger();
        EXPECT_EQ(rig.browser.foundQueries, 1);
        EXPECT_EQ(rig.browser.opened, c.opened);
        EXPECT_EQ(rig.prompts.take(), c.boxes);
    }
}

} // namespace
