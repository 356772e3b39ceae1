/*
 * Hooks the thread's event dispatcher: awake marks a pass as due, and aboutToBlock runs it once.
 */
#include "idleupdater.h"

#include <QAbstractEventDispatcher>
#include <QThread>

IdleUpdater::IdleUpdater(std::function<void()> update, QObject *parent)
    : QObject(parent), m_update(std::move(update))
{
    // If this thread has no dispatcher, no pass ever runs.
    if (auto *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, [this] { m_pending = true; });
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &IdleUpdater::aboutToBlock);
    }
}

void IdleUpdater::aboutToBlock()
{
    // m_running stops a nested event loop inside the pass from starting the pass again.
    if (!m_pending || m_running)
        return;
    m_pending = false;
    m_running = true;
    m_update();
    m_running = false;
}
