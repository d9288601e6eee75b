/*
 * Lays the box out at fixed pixel positions with placeholder texts, which the two setters then
 * replace. The system line drives the width of the whole box through FormResize, while the memory
 * line only moves its own label. Show and resize events run FormResize again, so the width stays
 * tied to the system line whatever else changes it.
 */
#include "about/TAboutBox.h"

#include "KeymarshVersion.h"
#include "common/ProgramIcon.h"
#include "common/WindowLook.h"

#include <QFrame>
#include <QLabel>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

// The memory line's right edge.
constexpr int kMemoryRight = 285;
// Least room between "Memory  :" and a long memory line.
constexpr int kMemoryGap = 6;

// Courier New and Courier are not on Linux: the metric-compatible Liberation
// Mono stands in, bold at the design's pixel size.
QFont CourierFont(const char* designFamily, int pixels)
{
    QFont font;
    // Families are tried in order, so the design's own name is used only where Liberation Mono is
    // absent; the style hint guides the choice if both are.
    font.setFamilies({QStringLiteral("Liberation Mono"), QString::fromLatin1(designFamily)});
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

QLabel* Text(QWidget* parent, const char* name, const QString& text, const QFont& font, int x, int y)
{
    auto* label = Named(new QLabel(text, parent), name);
    label->setFont(font);
    label->move(x, y);
    // Must follow setFont, because the size is measured from the text in the current font.
    label->adjustSize();
    return label;
}

QFrame* Bevel(QWidget* parent, const char* name, QFrame::Shape shape, const QRect& geometry)
{
    auto* bevel = Named(new QFrame(parent), name);
    bevel->setFrameShape(shape);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel->setGeometry(geometry);
    return bevel;
}

} // namespace

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TAboutBox"));
    setWindowTitle(tr("About"));
    setFont(DesignFont());
    // CustomizeWindowHint switches off the default title bar hints, leaving just the title and the
    // close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Fixed black on white keeps the texts readable under a dark desktop theme; the child labels
    // inherit these colours.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(DesignWidth, DesignHeight);

    Image1 = Named(new QLabel(this), "Image1");
    Image1->setGeometry(8, 8, 89, 89);
    Image1->setPixmap(AboutPicture(devicePixelRatioF()));
    Image1->setAccessibleName(tr("Keymarsh 2000 picture"));
    Label7 =
        Text(this, "Label7", QStringLiteral("Version " KEYMARSH_VERSION_SHORT), CourierFont("Courier New", 13), 8, 116);
    Bevel2 = Bevel(this, "Bevel2", QFrame::VLine, QRect(104, 8, 3, 169));
    Label2 = Text(this, "Label2", tr("Keymarsh 2000"), CourierFont("Courier New", 27), 112, 0);
    Label4 = Text(this, "Label4", tr("for Linux"), CourierFont("Courier New", 19), 112, 32);
    Bevel1 = Bevel(this, "Bevel1", QFrame::HLine, QRect(112, 88, 353, 4));
    Label1 = Text(this, "Label1", tr("System  :"), CourierFont("Courier", 16), 112, 104);
    OS = Text(this, "OS", tr("Operating System"), CourierFont("Courier New", 11), 220, 104);
    Label3 = Text(this, "Label3", tr("Memory  :"), CourierFont("Courier", 16), 112, 128);
    // The x of 0 is provisional: SetMemoryLine below computes the real one. It reads Label3's
    // geometry, so Label3 has to exist by then.
    PhysMem = Text(this, "PhysMem", QStringLiteral("0"), CourierFont("Courier New", 11), 0, 128);
    PhysMem->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SetMemoryLine(QStringLiteral("0"));
}

void TAboutBox::SetSystemLine(const QString& line)
{
    OS->setText(line);
    OS->adjustSize();
    FormResize();
}

void TAboutBox::SetMemoryLine(const QString& line)
{
    // With Label3 ending at pixel 199, a 60 pixel line starts at 285 - 60 = 225, but a 100 pixel
    // line starts at 199 + 1 + 6 = 206 and runs past the edge. The 1 is there because right() is
    // the last pixel inside the label.
    PhysMem->setText(line);
    PhysMem->adjustSize();
    // Right-aligned on its edge; a number long enough to reach "Memory  :"
    // starts beside it instead of under it.
    const int left = std::max(kMemoryRight - PhysMem->width(), Label3->geometry().right() + 1 + kMemoryGap);
    PhysMem->move(left, PhysMem->y());
}

void TAboutBox::FormResize()
{
    // A 300 pixel line gives 471 + 55 = 526; at 245 or less the box keeps 471. Either way at least
    // 6 pixels remain right of the label, which starts at 220.
    const int width = DesignWidth + std::max(0, OS->width() - SystemLineWidth);
    // setFixedWidth can bring a resize event that calls this method again; the comparison ends
    // that round.
    if (width != this->width())
        setFixedWidth(width);
}

void TAboutBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormResize();
}

void TAboutBox::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}
