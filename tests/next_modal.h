// Answers the next modal dialog or message box that the code under test opens: the answer runs
// on the real Qt widget as soon as it is the active modal widget, inside its exec().
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace colvane::testing {

template <class Modal>
void WhenShown(std::function<void(Modal*)> answer) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [poll, answer = std::move(answer)] {
        auto* modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        answer(modal);
    });
    poll->start();
}

}  // namespace colvane::testing
