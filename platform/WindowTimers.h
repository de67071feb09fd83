#pragma once
// Window timers with identifiers, as the map window (32810) and the map view (32813) use them:
// SetTimer starts or restarts the timer of that identifier, KillTimer stops it, and every tick
// arrives at the owner's OnTimer with its identifier.
#include <QBasicTimer>
#include <QObject>
#include <map>

class CWindowTimers : public QObject {
public:
    using Handler = void (*)(void* owner, unsigned id);

    // ticks go to handler(owner, id); the timers live as long as this object.
    CWindowTimers(void* owner, Handler handler, QObject* parent = nullptr);

    // False when the timer cannot be started (a period of 0 or less).
    bool SetTimer(unsigned id, int milliseconds);
    void KillTimer(unsigned id);
    bool IsRunning(unsigned id) const;

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void* m_pOwner;
    Handler m_pHandler;
    std::map<unsigned, QBasicTimer> m_timers;
};
