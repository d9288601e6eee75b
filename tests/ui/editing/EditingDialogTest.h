#pragma once

// The fixture of the editing family's dialogs: the account editor or the
// wizard over a document of the test's own, with the prompts and the main
// window recorded.

#include "ScriptedPrompts.h"
#include "WindowRecorder.h"
#include "core/AccountDocument.h"
#include "settings/Settings.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

template <class Dialog>
class EditingDialogTest : public ::testing::Test {
protected:
    Dialog& Open()
    {
        form = std::make_unique<Dialog>(doc, settings, prompts, window);
        form->show();
        return *form;
    }
    template <typename W = QWidget>
    W* Get(const char* name)
    {
        W* w = form->template findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* Box(const char* name) { return Get<QLineEdit>(name); }
    void Press(const char* name) { Get<QPushButton>(name)->click(); }
    void Type(const char* box, const QString& text) { QTest::keyClicks(Box(box), text); }

    AccountDocument doc;
    Settings settings;
    ScriptedPrompts prompts;
    WindowRecorder window;
    std::unique_ptr<Dialog> form;
};
