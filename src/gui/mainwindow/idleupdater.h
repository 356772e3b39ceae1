#pragma once

#include <QObject>

#include <functional>

// Runs an update pass whenever the application has handled its pending events and is about to
// wait for new ones. A pass runs at most once per wake-up of the event loop, and never inside
// itself, so a pass that changes what is shown cannot make the loop spin.
class IdleUpdater : public QObject
{
    Q_OBJECT

public:
    explicit IdleUpdater(std::function<void()> update, QObject *parent = nullptr);

private:
    void aboutToBlock();

    std::function<void()> m_update;
    bool m_pending = true;
    bool m_running = false;
};
