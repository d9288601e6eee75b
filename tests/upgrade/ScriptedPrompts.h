#pragma once

#include "UpgradePrompts.h"

#include <QString>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

// Records every box and answers the open dialog from a queue; nothing is ever
// shown. An open dialog without a scripted answer fails the test (and is
// cancelled), and so does an answer nobody asked for, when the prompts go.
class ScriptedPrompts : public UpgradePrompts {
public:
    ScriptedPrompts() = default;
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override
    {
        // A test stopped by a fatal failure leaves its later answers unused.
        if (openAnswers.empty() || ::testing::Test::HasFatalFailure())
            return;
        std::string list;
        for (const auto& answer : openAnswers)
            list += "\n  open answer " + (answer ? "\"" + answer->toStdString() + "\"" : std::string("cancel"));
        ADD_FAILURE() << "scripted but never used:" << list;
    }

    struct Shown {
        MessageKind kind;
        QString caption;
        QString text;
        bool operator==(const Shown&) const = default;
    };

    std::vector<Shown> shown;
    std::vector<OpenFileRequest> openRequests;
    std::deque<std::optional<QString>> openAnswers;

    void Message(MessageKind kind, const QString& caption, const QString& text) override
    {
        shown.push_back({kind, caption, text});
    }

    std::optional<QString> OpenFile(QWidget*, const OpenFileRequest& request) override
    {
        openRequests.push_back(request);
        if (openAnswers.empty()) {
            ADD_FAILURE() << "unanswered open dialog: " << request.title.toStdString();
            return std::nullopt;
        }
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
};
