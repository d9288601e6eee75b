#pragma once

#include <QDialog>

class QFrame;
class QLabel;

// "About": the product, its version, the operating system and the physical
// memory. Made anew for each use and filled by its command.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 471;
    static constexpr int DesignHeight = 183;
    // The width the operating-system line has at the design width.
    static constexpr int SystemLineWidth = 245;

    explicit TAboutBox(QWidget* parent = nullptr);

    // The operating-system line; a line wider than its room widens the box.
    void SetSystemLine(const QString& line);
    // The memory line, right-aligned on its design edge.
    void SetMemoryLine(const QString& line);

    QLabel* Image1;
    QLabel* Label7;
    QFrame* Bevel2;
    QLabel* Label2;
    QLabel* Label4;
    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* OS;
    QLabel* Label3;
    QLabel* PhysMem;

public slots:
    // The box's width follows the operating-system line.
    void FormResize();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
