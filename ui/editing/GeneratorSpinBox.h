#pragma once

#include <QSpinBox>

// The length box beside a generate button: 4 to 99, 8 at first. Any text may
// be typed; a number outside the range counts as the nearer bound and text
// that is no number counts as 4.
class GeneratorSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit GeneratorSpinBox(QWidget* parent = nullptr);

    // The length that the box's text stands for right now.
    int Length() const;
    static int LengthFromText(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};
