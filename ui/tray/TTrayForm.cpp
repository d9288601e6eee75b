#include "tray/TTrayForm.h"

#include "common/DialogParts.h"
#include "common/PasswordValidator.h"
#include "common/Prompts.h"
#include "common/WindowLook.h"
#include "core/CodePage.h"
#include "core/SecureWipe.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include <algorithm>

namespace {

struct ModeTexts {
    const char* caption;
    const char* firstLine;
    const char* secondLine;
};

// The strings are only marked for translation here; the constructor passes them through tr(), so
// the "TTrayForm" context must stay equal to the class name.
ModeTexts TextsOf(TTrayForm::Mode mode)
{
    switch (mode) {
    case TTrayForm::Mode::Set:
        return {QT_TRANSLATE_NOOP("TTrayForm", "Safe Tray"),
                QT_TRANSLATE_NOOP("TTrayForm", "You are about to hide this in the safe tray"),
                QT_TRANSLATE_NOOP("TTrayForm", "so you have to set the password below :")};
    case TTrayForm::Mode::Unhide:
        return {QT_TRANSLATE_NOOP("TTrayForm", "Unhide..."), "",
                QT_TRANSLATE_NOOP("TTrayForm", "Enter System Tray Password")};
    case TTrayForm::Mode::OpenFile:
        return {QT_TRANSLATE_NOOP("TTrayForm", "Open File..."), "",
                QT_TRANSLATE_NOOP("TTrayForm", "Enter System Tray Password")};
    }
    return {"", "", ""};
}

} // namespace

TTrayForm::TTrayForm(Prompts& prompts, Mode mode, const QByteArray& trayPassword, QWidget* parent)
    : QDialog(parent), prompts_(prompts), mode_(mode), trayPassword_(trayPassword)
{
    const ModeTexts texts = TextsOf(mode);
    setObjectName(QStringLiteral("TTrayForm"));
    setWindowTitle(tr(texts.caption));
    setFont(DesignFont());
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setFixedSize(207, 128);
    // Where its design puts it, not centred.
    move(303, 250);

    auto label = [this](const char* name, const char* text, int y) {
        auto* l = new QLabel(*text ? tr(text) : QString(), this);
        l->setObjectName(QLatin1String(name));
        // Across the whole width: the stand-in for the narrow design face
        // needs 205 pixels for the longer line.
        l->setGeometry(0, y, 207, 16);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        return l;
    };
    Label2 = label("Label2", texts.firstLine, 8);
    Label1 = label("Label1", texts.secondLine, 28);
    // A line longer than the design's width (a translation) widens the dialog;
    // the box and the buttons stay centred under it.
    const int widest = std::max(Label2->sizeHint().width(), Label1->sizeHint().width());
    // A widest line of 205 pixels gives 207, which still fits, so extra is 0. One of 230 gives 246
    // - 207 = 39: the dialog becomes 246 wide, leaving 8 pixels on each side of the text, and the
    // box moves right by 19.
    const int extra = widest + 2 > 207 ? widest + 16 - 207 : 0;

    Edit1 = NewPasswordBox(this, "Edit1");
    Edit1->setGeometry(7, 52, 193, 21);
    Edit1->setAccessibleName(tr("Safe tray password"));

    BitBtn1 = NewButton(this, "BitBtn1", tr("OK"), QRect(24, 90, 75, 25));
    BitBtn1->setDefault(true);
    BitBtn1->setAutoDefault(true);

    BitBtn2 = NewButton(this, "BitBtn2", tr("Cancel"), QRect(108, 90, 75, 25));
    BitBtn2->setAutoDefault(false);
    if (extra > 0) {
        setFixedSize(207 + extra, 128);
        for (QLabel* l : {Label2, Label1})
            l->resize(207 + extra, l->height());
        for (QWidget* w : std::initializer_list<QWidget*>{Edit1, BitBtn1, BitBtn2})
            w->move(w->x() + extra / 2, w->y());
    }

    connect(BitBtn1, &QPushButton::clicked, this, &TTrayForm::FormClose);
    // Escape and the close box reject the dialog as Cancel does: nothing happens.
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit1->setFocus();
}

// Covers an accepted password that nobody took; after TakeEntry the array is already empty.
TTrayForm::~TTrayForm() { Forget(entry_); }

// The exchange leaves entry_ empty, so a second call returns an empty array, as does a call after
// Unhide or OpenFile.
QByteArray TTrayForm::TakeEntry() { return std::exchange(entry_, QByteArray()); }

void TTrayForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance on restoring a minimized
    // window; they must not erase a half-typed password.
    if (!event->spontaneous())
        FormShow();
}

void TTrayForm::FormShow()
{
    Edit1->clear();
    Edit1->setFocus();
}

void TTrayForm::FormClose()
{
    // The validator lets only single-byte characters in, so a byte is a
    // character and blanks count like any other.
    QByteArray entered = FromScreenText(Edit1->text()).value_or(QByteArray());
    if (mode_ == Mode::Set) {
        // Text that cannot be converted has become an empty array above, so it is refused here as
        // too short.
        if (entered.size() < 4) {
            Forget(entered);
            prompts_.plain(tr("Invalid Password"), tr("Enter minimum four letters"));
            Edit1->setFocus();
            return;
        }
        // An entry accepted earlier but never taken is wiped before it is replaced.
        Forget(entry_);
        entry_ = std::move(entered);
    } else {
        // The result is kept apart so that the typed copy can be wiped before any prompt opens,
        // whether it matched or not.
        const bool right = entered == trayPassword_;
        Forget(entered);
        if (!right) {
            prompts_.plain(tr("Invalid password"), tr("Please retype the correct password"));
            Edit1->setFocus();
            return;
        }
    }
    accept();
}
