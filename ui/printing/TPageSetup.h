#pragma once

#include "settings/Settings.h"

#include <QDialog>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Page Setup": the column titles, the font size, the font face and the three
// column boxes of the print. One standing instance, made at start-up and kept
// for the whole run. Its controls are the page-setup settings themselves:
// every change is in force at once, so "OK" and "Cancel" both only close.
class TPageSetup : public QDialog {
    Q_OBJECT
public:
    // Typing stops at this many characters in a title box.
    static constexpr int MaxTitleLength = 45;

    explicit TPageSetup(Settings& settings, QWidget* parent = nullptr);

    // The font list: "Default" and every family once, in alphabetical order
    // (the user's locale, letter case ignored).
    static QStringList FontChoices(const QStringList& families);

public slots:
    // The settings were read from the store: the controls follow.
    void SettingsRead();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the font list, once, at the first showing: listing every family
    // makes the font database load them all, which the start of the program
    // need not pay for a dialog seldom opened.
    void FillFontList();
    void TitleEdited(QLineEdit* edit);

    Settings& settings_;
    QLabel* Label1;
    QLabel* Label2;
    QCheckBox* CheckBox1;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox3;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;
    QGroupBox* RadioGroup1;
    QButtonGroup* sizeItems_;
    QPushButton* Button1;
    QPushButton* Button2;
};
