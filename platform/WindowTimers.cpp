#include "platform/WindowTimers.h"

#include <QTimerEvent>

CWindowTimers::CWindowTimers(void* owner, Handler handler, QObject* parent)
    : QObject(parent), m_pOwner(owner), m_pHandler(handler) {}

bool CWindowTimers::SetTimer(unsigned id, int milliseconds) {
    if (milliseconds <= 0)
        return false;
    m_timers[id].start(milliseconds, Qt::PreciseTimer, this);
    return true;
}

void CWindowTimers::KillTimer(unsigned id) {
    auto it = m_timers.find(id);
    if (it != m_timers.end())
        it->second.stop();
}

bool CWindowTimers::IsRunning(unsigned id) const {
    auto it = m_timers.find(id);
    return it != m_timers.end() && it->second.isActive();
}

void CWindowTimers::timerEvent(QTimerEvent* event) {
    for (auto& [id, timer] : m_timers) {
        if (timer.timerId() == event->timerId()) {
            m_pHandler(m_pOwner, id);
            return;
        }
    }
    QObject::timerEvent(event);
}
