#pragma once

#include <QDeadlineTimer>
#include <QThread>

// Polls condition until it holds, for at most ms; whether it held.
template <typename Condition>
bool WaitUntil(Condition condition, int ms = 5000)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}
