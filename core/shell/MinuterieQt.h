/*
 * Puts a QTimer behind the Minuterie interface: while started, it repeats every periodeMs (a
 * minute by default), and each timeout calls surTic when one is set.
 */
#pragma once

#include "core/shell/Inactivite.h"

#include <QTimer>

namespace shell {

// The program's minute timer.
class MinuterieQt final : public Minuterie {
public:
    explicit MinuterieQt(int periodeMs = 60000) {
        timer_.setInterval(periodeMs);
        // The lambda has no context object, so the connection lasts as long as timer_, a member
        // that dies with this object.
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (surTic) surTic();
        });
    }
    void demarre() override { timer_.start(); }
    void arrete() override { timer_.stop(); }
    bool active() const override { return timer_.isActive(); }

private:
    QTimer timer_;
};

} // namespace shell
