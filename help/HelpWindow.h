#pragma once

#include "GuideTopics.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

// The guide in one window: the contents list on the left, the page on the
// right, back and forward, links between pages and find in page (Ctrl+F).
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(const Guide::Start& start, QWidget* parent = nullptr);

    QString CurrentPage() const;

public slots:
    void ShowPage(const QString& page);
    void ShowFindBar();
    void HideFindBar();
    // Finds the text of the find box after (or before) the selection, going
    // round the page once; says so beside the box when there is none.
    void FindNext();
    void FindPrevious();

private:
    void Find(bool backward);
    void PageShown(const QUrl& url);

    QTextBrowser* browser_;
    QListWidget* contents_;
    QLabel* notice_;
    QWidget* findBar_;
    QLineEdit* findText_;
    QLabel* findStatus_;
    QAction* back_;
    QAction* forward_;
};
