// The tool bar's pictures as drawn, at build time (keymarsh_draw_tool_icons)
// and by the tests that hold the program's copy to them.
#include "ToolIcons.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 250);
const QColor kFolder(222, 176, 64);
const QColor kBlue(40, 90, 170);
const QColor kGreen(40, 140, 60);
const QColor kRed(190, 50, 40);

void Page(QPainter& p, QRectF r)
{
    // A sheet with its top right corner cut off by 3 units. For the New icon's rectangle the cut
    // runs from (10.5, 1.5) to (13.5, 4.5).
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kInk, 1));
    p.setBrush(kPaper);
    p.drawPath(path);
}

void Lines(QPainter& p, QRectF r, int n)
{
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i < n; ++i) {
        // For the editor's page the three lines fall at 4.5, 7 and 9.5. Nothing clips them to r,
        // so n must suit its height.
        const qreal y = r.top() + 3 + i * 2.5;
        p.drawLine(QPointF(r.left() + 2, y), QPointF(r.right() - 2, y));
    }
}

void Key(QPainter& p, QPointF at, QColor colour)
{
    p.setPen(QPen(colour, 1.6));
    // Without a brush the ring stays hollow, whatever fill was set before.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(at, 2.2, 2.2);
    p.drawLine(at + QPointF(2.2, 0), at + QPointF(8, 0));
    p.drawLine(at + QPointF(6.5, 0), at + QPointF(6.5, 2.5));
}

void Disk(QPainter& p, QRectF r, QColor colour)
{
    p.setPen(QPen(kInk, 1));
    p.setBrush(colour);
    p.drawRect(r);
    p.setBrush(kPaper);
    // The insets are fixed while the height is a share of r. At 11 units wide this strip is 6 by
    // 4.4 and the dark one below is 4 by 3; a width of 7 or less would leave the dark one no room.
    p.drawRect(QRectF(r.left() + 2.5, r.top(), r.width() - 5, r.height() * 0.4));
    p.setBrush(kInk);
    p.drawRect(QRectF(r.left() + 3.5, r.bottom() - 4, r.width() - 7, 3));
}

void Arrow(QPainter& p, QPointF from, QPointF to, QColor colour)
{
    p.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(from, to);
    // d is the unit direction. The lower bound of 1 prevents a division by zero when both points
    // are equal; d is then zero and the head shrinks to a point.
    const QPointF d = (to - from) / std::max(1.0, std::hypot((to - from).x(), (to - from).y()));
    // n is d turned by a right angle. For (12, 2) to (12, 14), d is (0, 1) and n is (-1, 0), so
    // the head's strokes end at (9, 10) and (15, 10).
    const QPointF n(-d.y(), d.x());
    p.drawLine(to, to - d * 4 + n * 3);
    p.drawLine(to, to - d * 4 - n * 3);
}

} // namespace

void DrawToolIcon(QPainter& p, ToolIcon kind)
{
    // Coordinates are in a square of 16 units, and halves put a one-unit pen on the middle of a
    // pixel. Pen and brush are not restored afterwards, so a case sets what it draws with. A value
    // outside the enum draws nothing.
    switch (kind) {
    case ToolIcon::New:
        Page(p, {3.5, 1.5, 10, 13});
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(11, 10), QPointF(11, 15));
        p.drawLine(QPointF(8.5, 12.5), QPointF(13.5, 12.5));
        break;
    case ToolIcon::Open:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kFolder.darker(115));
        p.drawRect(QRectF(1.5, 4.5, 12, 9));
        // The front is drawn after the darker back and covers its lower part.
        p.setBrush(kFolder);
        p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
        break;
    case ToolIcon::Save: Disk(p, {2.5, 2.5, 11, 11}, kBlue); break;
    case ToolIcon::Backup:
        Disk(p, {1.5, 4.5, 9, 9}, kBlue);
        Disk(p, {5.5, 1.5, 9, 9}, kBlue.lighter(140));
        break;
    case ToolIcon::Print:
        Page(p, {4.5, 1.5, 7, 6});
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(170, 170, 170));
        p.drawRect(QRectF(1.5, 6.5, 13, 6));
        // The order stacks the parts: the body hides the foot of the first sheet, and this second
        // sheet lies over the body.
        Page(p, {4.5, 10.5, 7, 4});
        break;
    case ToolIcon::Editor:
        Page(p, {2.5, 1.5, 10, 13});
        Lines(p, {2.5, 1.5, 10, 13}, 3);
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(8, 13), QPointF(14, 7));
        break;
    case ToolIcon::Mask:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawEllipse(QRectF(1.5, 4.5, 13, 7));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        p.setPen(QPen(kRed, 1.6));
        p.drawLine(QPointF(2, 14), QPointF(14, 2));
        break;
    case ToolIcon::ChangePassword:
        Key(p, {4, 6}, kFolder.darker(130));
        Arrow(p, {4, 13}, {13, 13}, kGreen);
        break;
    case ToolIcon::Sort:
        p.setPen(QPen(kInk, 1));
        // The lines grow downwards, with lengths 2, 4, 6 and 8.
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(1.5, 3.5 + i * 3), QPointF(3.5 + i * 2, 3.5 + i * 3));
        Arrow(p, {12, 2}, {12, 14}, kBlue);
        break;
    case ToolIcon::Options:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(150, 150, 150));
        p.drawEllipse(QPointF(8, 8), 5.5, 5.5);
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(8, 8), 2, 2);
        break;
    case ToolIcon::Help:
        p.setPen(QPen(kBlue, 1));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise. This one
        // starts at the left, passes over the top and ends at the lower right, 240 degrees on.
        p.drawArc(QRectF(5.5, 3.5, 5, 5), 180 * 16, -240 * 16);
        p.drawLine(QPointF(8, 8.5), QPointF(8, 9.5));
        // With a round cap, a point becomes a dot as wide as the pen.
        p.drawPoint(QPointF(8, 12));
        break;
    case ToolIcon::Tray:
        p.setPen(QPen(kInk, 1));
        p.setBrush(QColor(200, 200, 200));
        p.drawRect(QRectF(1.5, 11.5, 13, 3));
        Arrow(p, {8, 2}, {8, 10}, kGreen);
        break;
    case ToolIcon::ViewAll:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(1.5, 2.5, 13, 11));
        p.drawLine(QPointF(1.5, 5.5), QPointF(14.5, 5.5));
        p.drawLine(QPointF(1.5, 9.5), QPointF(14.5, 9.5));
        p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 13.5));
        break;
    case ToolIcon::Copy:
        Page(p, {1.5, 1.5, 8, 10});
        Page(p, {6.5, 4.5, 8, 10});
        break;
    case ToolIcon::Visit:
        p.setPen(QPen(kBlue, 1));
        p.setBrush(kBlue.lighter(170));
        p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
        // The fill is switched off so that the inner ellipse adds only its outline to the globe.
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(5, 1.5, 6, 13));
        p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
        break;
    case ToolIcon::Zoom:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(kPaper);
        p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
        p.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
        // The lens's edge on the diagonal is at about 9.7, so the handle starts just outside it.
        p.drawLine(QPointF(10, 10), QPointF(14, 14));
        break;
    }
}
