/*
 * Stands in for the user in form tests: messages and open requests are appended to lists the test
 * reads afterwards, and OpenFile takes its answers from the front of a queue the test fills
 * beforehand.
 */
#pragma once

#include "UpgradePrompts.h"

#include <QString>

#include <deque>
#include <optional>
#include <vector>

// Records every box and answers the open dialog from a queue; nothing is ever shown.
class ScriptedPrompts : public UpgradePrompts {
public:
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
        // With no answer queued, the dialog counts as cancelled.
        if (openAnswers.empty())
            return std::nullopt;
        auto answer = openAnswers.front();
        openAnswers.pop_front();
        return answer;
    }
};
