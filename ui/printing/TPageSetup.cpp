#include "printing/TPageSetup.h"

#include "common/DialogParts.h"
#include "common/WindowLook.h"
#include "core/AccountCollation.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <algorithm>

TPageSetup::TPageSetup(Settings& settings, QWidget* parent) : QDialog(parent), settings_(settings)
{
    setObjectName(QStringLiteral("TPageSetup"));
    setWindowTitle(tr("Page Setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    setModal(true);
    setFont(DesignFont());
    setFixedSize(232, 294);

    // The narrow face standing in for the design's is still a few pixels too
    // wide for the first line; letters set a little closer keep it inside.
    QFont labels = font();
    labels.setLetterSpacing(QFont::PercentageSpacing, 95);
    Label1 = Named(new QLabel(tr("Check the elements that you want to print and"), this), "Label1");
    Label2 = Named(new QLabel(tr("you may alter the title of each element."), this), "Label2");
    int top = 8;
    for (QLabel* label : {Label1, Label2}) {
        label->setFont(labels);
        label->move(8, top);
        label->adjustSize();
        top += 16;
    }

    // The boxes pair with the settings by position, not by caption: stored
    // settings rely on it ("Account" is kept as "Print User Name", ...).
    struct Row {
        QCheckBox*& box;
        QLineEdit*& edit;
        const char* boxName;
        const char* editName;
        const char* caption;
        bool Settings::*printed;
        QString Settings::*title;
    };
    const Row rows[] = {
        {CheckBox1, Edit1, "CheckBox1", "Edit1", QT_TR_NOOP("Account"), &Settings::PrintUserName, &Settings::Custom1},
        {CheckBox2, Edit2, "CheckBox2", "Edit2", QT_TR_NOOP("User Name"), &Settings::PrintPassword, &Settings::Custom2},
        {CheckBox3, Edit3, "CheckBox3", "Edit3", QT_TR_NOOP("Password"), &Settings::PrintUrl, &Settings::Custom3},
    };
    int y = 48;
    for (const Row& row : rows) {
        row.box = Named(new QCheckBox(tr(row.caption), this), row.boxName);
        row.box->setGeometry(8, y, 81, 17);
        row.edit = Named(new QLineEdit(this), row.editName);
        row.edit->setGeometry(96, y, 121, 21);
        row.edit->setMaxLength(MaxTitleLength);
        row.edit->setAccessibleName(tr("Title of %1").arg(row.box->text()));
        const auto printed = row.printed;
        const auto title = row.title;
        QLineEdit* edit = row.edit;
        connect(row.box, &QCheckBox::toggled, this, [this, printed](bool on) { settings_.*printed = on; });
        connect(edit, &QLineEdit::textChanged, this, [this, title](const QString& text) { settings_.*title = text; });
        connect(edit, &QLineEdit::textEdited, this, [this, edit] { TitleEdited(edit); });
        y += 32;
    }
    // A caption longer than the design's box (a translation) widens the boxes,
    // moves the titles right and widens the window by as much.
    int widest = 81;
    for (const Row& row : rows)
        widest = std::max(widest, row.box->sizeHint().width());
    if (const int extra = widest - 81; extra > 0) {
        for (const Row& row : rows) {
            row.box->resize(widest, row.box->height());
            row.edit->move(row.edit->x() + extra, row.edit->y());
        }
        setFixedSize(width() + extra, height());
    }

    GroupBox1 = Named(new QGroupBox(tr("Font"), this), "GroupBox1");
    GroupBox1->setGeometry(8, 144, 217, 49);
    ComboBox1 = Named(new QComboBox(GroupBox1), "ComboBox1");
    ComboBox1->setEditable(true);
    // A typed name is the setting; it does not join the list of families.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(8, 18, 145, 21);
    ComboBox1->setAccessibleName(GroupBox1->title());
    ComboBox1->lineEdit()->setAccessibleName(GroupBox1->title());
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this](const QString& text) { settings_.Font = text; });

    RadioGroup1 = Named(new QGroupBox(tr("Font Size"), this), "RadioGroup1");
    RadioGroup1->setGeometry(8, 200, 217, 41);
    sizeItems_ = new QButtonGroup(this);
    const char* sizes[] = {" 8", "10", "12", "14"};
    for (int i = 0; i < Settings::FontSizeItems; ++i) {
        auto* item = new QRadioButton(QString::fromLatin1(sizes[i]), RadioGroup1);
        item->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        item->setGeometry(8 + i * 52, 18, 50, 17);
        sizeItems_->addButton(item, i);
    }
    connect(sizeItems_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            settings_.FontSize = Settings::FontSizeChoice(id);
    });

    Button1 = Named(new QPushButton(tr("OK"), this), "Button1");
    Button1->setGeometry(24, 256, 75, 25);
    Button1->setDefault(true);
    Button2 = Named(new QPushButton(tr("Cancel"), this), "Button2");
    Button2->setGeometry(128, 256, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    SettingsRead();
}

QStringList TPageSetup::FontChoices(const QStringList& families)
{
    QStringList choices = families;
    choices << QStringLiteral("Default"); // a stored value the print reads, not translated
    choices.removeDuplicates();
    const QCollator& order = AccountCollator();
    std::stable_sort(choices.begin(), choices.end(),
                     [&order](const QString& a, const QString& b) { return order.compare(a, b) < 0; });
    return choices;
}

void TPageSetup::FillFontList()
{
    if (ComboBox1->count() > 0)
        return;
    // Filling the list would put its first name into the text, and so into
    // the setting; the text stays as the settings have it.
    const QSignalBlocker quiet(ComboBox1);
    const QString text = ComboBox1->currentText();
    ComboBox1->addItems(FontChoices(QFontDatabase::families()));
    ComboBox1->setEditText(text);
}

void TPageSetup::SettingsRead()
{
    CheckBox1->setChecked(settings_.PrintUserName);
    CheckBox2->setChecked(settings_.PrintPassword);
    CheckBox3->setChecked(settings_.PrintUrl);
    struct Title {
        QLineEdit* edit;
        QString text;
    };
    for (const Title& t :
         {Title{Edit1, settings_.Custom1}, Title{Edit2, settings_.Custom2}, Title{Edit3, settings_.Custom3}}) {
        // A longer title from the store is shown whole; typing cannot make it longer.
        t.edit->setMaxLength(std::max<int>(MaxTitleLength, t.text.size()));
        t.edit->setText(t.text);
    }
    ComboBox1->setEditText(settings_.Font);
    const Settings::FontSizeChoice item = ClampItemIndex(settings_.FontSize, Settings::FontSizeItems);
    CheckOnly(sizeItems_, static_cast<int>(item));
    settings_.FontSize = item;
}

void TPageSetup::TitleEdited(QLineEdit* edit)
{
    // Shortening a long title lowers its limit, down to the designed one.
    edit->setMaxLength(std::max<int>(MaxTitleLength, edit->text().size()));
}

void TPageSetup::showEvent(QShowEvent* event)
{
    FillFontList();
    QDialog::showEvent(event);
    Button1->setFocus();
}
