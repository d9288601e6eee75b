#pragma once

#include <QDialog>
#include <QString>

class AccountDocument;
class BrowserLauncher;
class Prompts;
class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class SortGrid;

// The read-only window of two roles: the zoom of one description, and the
// view-all grid of every account. Made anew for each opening; it never
// changes the document.
class TDynForm : public QDialog {
    Q_OBJECT

public:
    TDynForm(const AccountDocument& document, Prompts& prompts, BrowserLauncher& browser, QWidget* parent = nullptr);
    // Overwrites what the window showed before its memory is let go.
    ~TDynForm() override;

    // The zoom of description, shown in full whatever the main window masks.
    void SetUpZoom(const QString& description);
    // The grid of every account, maximised, captioned with the file name.
    void SetUpViewAll();

    static constexpr const char* InvisiblePassword = QT_TR_NOOP("<invisible>");

    QPlainTextEdit* Memo1;
    SortGrid* SortGrid1;
    QLabel* Label1;
    QMenu* PopupMenu1;
    QAction* HidePassword1;
    QAction* GotoURL1;
    // The header's sorts for the column of the cell under the bar, for the keyboard.
    QAction* SortAscending1;
    QAction* SortDescending1;

public slots:
    void FormShow();
    void FormResize();
    void Hide();
    void Visit();
    void SelectCell(int row, int column);
    void SortAscending();
    void SortDescending();

protected:
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    enum class Role { None, Zoom, ViewAll };
    // A grid cell's text for an account, as View All shows it.
    QString CellText(int account, int column) const;

    const AccountDocument& document_;
    Prompts& prompts_;
    BrowserLauncher& browser_;
    Role role_ = Role::None;
    QString zoomText_;
    bool rowSelected_ = false;
    bool passwordsHidden_ = false;
};
